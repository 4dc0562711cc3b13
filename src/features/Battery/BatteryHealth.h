#pragma once

#include "BatteryReading.h"

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The battery's health as the screen shows it. Unknown health or cycles stay absent: the screen
// shows "—" for them, never 0 % or "Service recommended".
struct BatteryInfo {
    Q_GADGET
    QML_VALUE_TYPE(batteryInfo)
    Q_PROPERTY(bool hasBattery MEMBER hasBattery)
    Q_PROPERTY(bool healthKnown READ healthKnown)
    Q_PROPERTY(int healthPercent READ healthValue)
    Q_PROPERTY(QString healthText READ healthText)
    Q_PROPERTY(QString cycleText READ cycleText)
    Q_PROPERTY(int chargePercent MEMBER chargePercent)
    Q_PROPERTY(QString condition MEMBER condition)
    Q_PROPERTY(QString chargingState MEMBER chargingState)
    Q_PROPERTY(QString timeRemaining READ timeText)
    Q_PROPERTY(QString timeTitle READ timeTitle)
    Q_PROPERTY(QColor statusColor READ statusColor)
    Q_PROPERTY(double ringFraction READ ringFraction)
public:
    std::optional<int> healthPercent;
    std::optional<int> cycleCount;
    int chargePercent = 0;
    QString condition = QStringLiteral("—");
    QString chargingState = QStringLiteral("—");
    std::optional<QString> timeRemaining;
    bool hasBattery = false;
    // What `chargingState` says in words, for decisions (the words are translated).
    bool charging = false;

    bool healthKnown() const { return healthPercent.has_value(); }
    int healthValue() const { return healthPercent.value_or(0); }
    // "83%", or "—".
    QString healthText() const;
    QString cycleText() const;
    QString timeText() const { return timeRemaining.value_or(QString()); }
    // "Time to full" while charging, else "Time remaining".
    QString timeTitle() const;
    // Green when "Normal", orange when service is recommended, secondary text when unknown.
    QColor statusColor() const;
    // The ring's arc: the health within 0…1; none when unknown (the track alone).
    double ringFraction() const;
    friend bool operator==(const BatteryInfo &, const BatteryInfo &) = default;
};
Q_DECLARE_METATYPE(BatteryInfo)

namespace BatteryHealth {
// The record for a reading, or the no-battery record. Pure.
BatteryInfo read(const std::optional<BatteryReading> &reading);
// current clamped to 0…100 when maxCapacity ≤ 100, else current ÷ maxCapacity as a rounded
// percent, clamped.
int chargePercent(qint64 current, qint64 maxCapacity);
// "2h 5m", "45m"; none below 1 or above 65534 minutes.
std::optional<QString> timeLabel(qint64 minutes);
// The UPower battery device's properties as a reading; `external` is whether AC is online.
BatteryReading fromUPower(const QVariantMap &device, bool external);
}
