#pragma once

#include "SystemMonitor.h"
#include "TakesFeatures.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the Glances screen shows of the system monitor: the gauges' values and details and the
// network strip's rates and sparklines. Unsound readings (not finite) show as no reading. Made
// by each of its bodies (`SystemGlance {}`), the monitor taken from its engine; the screen keeps
// the monitor watched while it shows. Main thread only.
class SystemGlance : public QObject, public TakesFeatures<SystemGlance> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(SystemMonitor *monitor READ monitor NOTIFY monitorChanged)
    // Gauges: shares of 0…1 (undefined: no reading), histories, detail lines (undefined: none).
    Q_PROPERTY(QVariant cpuFraction READ cpuFraction NOTIFY gaugesChanged)
    Q_PROPERTY(QList<double> cpuHistory READ cpuHistory NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant memoryFraction READ memoryFraction NOTIFY gaugesChanged)
    Q_PROPERTY(QList<double> memoryHistory READ memoryHistory NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant memoryDetail READ memoryDetailValue NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant diskFraction READ diskFraction NOTIFY gaugesChanged)
    Q_PROPERTY(QVariant diskDetail READ diskDetailValue NOTIFY gaugesChanged)
    // The network strip.
    Q_PROPERTY(QString downRate READ downRate NOTIFY networkChanged)
    Q_PROPERTY(QString upRate READ upRate NOTIFY networkChanged)
    Q_PROPERTY(bool showsSparklines READ showsSparklines NOTIFY networkChanged)
    Q_PROPERTY(QList<double> downHistory READ downHistory NOTIFY networkChanged)
    Q_PROPERTY(QList<double> upHistory READ upHistory NOTIFY networkChanged)
    // Both lines share the scale 0…sparkTop.
    Q_PROPERTY(double sparkTop READ sparkTopValue NOTIFY networkChanged)

public:
    explicit SystemGlance(QObject *parent = nullptr);
    explicit SystemGlance(SystemMonitor *monitor, QObject *parent = nullptr);

    SystemMonitor *monitor() const { return m_monitor; }
    void takeFeatures(FeatureRegistry &features);
    void setMonitor(SystemMonitor *monitor);

    QVariant cpuFraction() const;
    QList<double> cpuHistory() const;
    QVariant memoryFraction() const;
    QList<double> memoryHistory() const;
    QVariant memoryDetailValue() const;
    QVariant diskFraction() const;
    QVariant diskDetailValue() const;
    QString downRate() const;
    QString upRate() const;
    bool showsSparklines() const { return sparkTop(downHistory(), upHistory()).has_value(); }
    QList<double> downHistory() const;
    QList<double> upHistory() const;
    double sparkTopValue() const { return sparkTop(downHistory(), upHistory()).value_or(1.0); }

    // A rate in KiB per second: "512 KB/s" below 1024, else "1.5 MB/s"; nothing sound is 0.
    static QString fmtRate(double kilobytesPerSecond);
    // "8.5 of 16 GB" (memory counting); none while nothing is in use.
    static std::optional<QString> memoryDetail(quint64 used, quint64 total);
    // "120.5 GB free" (file counting, negative as none); none without a total.
    static std::optional<QString> diskDetail(qint64 free, qint64 total);
    // The sparklines' shared top, or none (no lines) below 2 download values.
    static std::optional<double> sparkTop(const QList<double> &down, const QList<double> &up);
    // A share as QML takes it: undefined for none or a value that is not finite.
    static QVariant gaugeValue(std::optional<double> fraction);
    static QList<double> finiteOnly(const QList<double> &values);

Q_SIGNALS:
    void monitorChanged();
    void gaugesChanged();
    void networkChanged();

private:
    QPointer<SystemMonitor> m_monitor;
    QMetaObject::Connection m_connections[4];
};
