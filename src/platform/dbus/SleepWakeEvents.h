#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimeZone>

// The moments the program pauses and resumes its pollers. Tests emit the signals themselves.
class SleepWakeEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void systemWillSleep();
    void systemDidWake();
    void screensDidSleep();
    void screensDidWake();
    // This login session was switched away from (another user's session is in front) and back.
    void sessionDidResignActive();
    void sessionDidBecomeActive();
    // The machine's time zone changed: what waits for a local moment (a midnight) waits anew.
    void timeZoneChanged(const QTimeZone &zone);
};

// System sleep from logind's PrepareForSleep on the system bus; screens asleep and awake from
// the screen saver's ActiveChanged on the session bus (the freedesktop name and the desktops'
// own ones); the session switched away and back from the Active property of this process's
// logind session (GetSessionByPID); the time zone from timedated's Timezone property (what
// timedatectl and the desktops' settings change it through). Without the service the signals
// simply never come, and the session counts as active.
class DBusSleepWakeWatcher final : public SleepWakeEvents {
    Q_OBJECT
public:
    DBusSleepWakeWatcher(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool start);
    void screenSaverActiveChanged(bool active);
    void sessionPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void timeDatePropertiesChanged(const QString &interface, const QVariantMap &changed,
                                   const QStringList &invalidated);

private:
    void watchSession();
    void readSessionActive();
    void setSessionActive(bool active);

    QDBusConnection m_system;
    QDBusConnection m_session;
    bool m_screensAsleep = false;
    QString m_sessionPath;
    bool m_sessionActive = true;
};

// A logind "idle" inhibitor held for as long as this object lives: the system does not go
// idle (and so does not suspend on idle) while the program runs. Taking it does not block; a
// refusal or a missing logind leaves it not held.
class IdleInhibitor final : public QObject {
    Q_OBJECT
public:
    IdleInhibitor(QDBusConnection systemBus, const QString &who, const QString &why, QObject *parent = nullptr);

    bool isHeld() const { return m_lock.isValid(); }

Q_SIGNALS:
    // logind answered (or could not be reached); `held` tells whether the lock is ours.
    void answered(bool held);

private:
    QDBusConnection m_system;
    QDBusUnixFileDescriptor m_lock;
};
