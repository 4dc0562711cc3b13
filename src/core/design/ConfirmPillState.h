#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Two-click confirmation of a destructive action: the first click arms, a second click within
// 3 s performs the action, otherwise the pill disarms by itself. At most one disarm is pending.
class ConfirmPillState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY armedChanged)
public:
    static constexpr double disarmDelay = 3.0;

    explicit ConfirmPillState(QObject *parent = nullptr);
    explicit ConfirmPillState(Scheduler &scheduler, QObject *parent = nullptr);

    bool armed() const { return m_armed; }
    QString toolTip() const;

    Q_INVOKABLE void click();

Q_SIGNALS:
    void armedChanged();
    // The confirming click: perform the action.
    void confirmed();

private:
    void setArmed(bool armed);

    Scheduler &m_scheduler;
    bool m_armed = false;
    TaskHandle m_disarm;
};
