#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class IdleInhibitor;
class ScreenSaverSuspend;

// Keeps the display and the session awake while the user wants it. Asking is asynchronous and
// one request runs at a time; switching off before the answer arrives releases the lock on
// arrival. Never blocks suspend: a sleep the user asks for still happens.
class KeepAwakeLock : public QObject {
    Q_OBJECT
public:
    explicit KeepAwakeLock(QObject *parent = nullptr) : QObject(parent) {}
    ~KeepAwakeLock() override = default;

    virtual void setWanted(bool on) = 0;
    // Non-zero while the lock is held.
    std::uint32_t id() const { return m_id; }
    // Nothing could be had: the last request was refused by every service (or none answered).
    // A fact about this session, not the wish: it stays when the wish goes, until a grant.
    bool isRefused() const { return m_refused; }

Q_SIGNALS:
    void idChanged();
    void refusedChanged();
    // A request was answered, granted or refused (also when nothing changed).
    void requestEnded();

protected:
    void setId(std::uint32_t id);
    void setRefused(bool refused);

private:
    std::uint32_t m_id = 0;
    bool m_refused = false;
};

// The desktop's org.freedesktop.ScreenSaver Inhibit on the session bus (the screen neither
// blanks nor idles; released with UnInhibit), and where no such service answers, logind's
// "idle" inhibitor on the system bus (its descriptor held, closed when off) together with the
// display server's own screen saver suspended (`serverSaver`: logind does not reach it, so it
// would still blank and power the screen down at its timeout). Without any: not held, said
// once in the log.
class DBusKeepAwakeLock final : public KeepAwakeLock {
    Q_OBJECT
public:
    DBusKeepAwakeLock(QDBusConnection sessionBus, QDBusConnection systemBus, ScreenSaverSuspend *serverSaver = nullptr,
                      QObject *parent = nullptr);
    ~DBusKeepAwakeLock() override;

    void setWanted(bool on) override;

    static inline const QString who = QStringLiteral("Halyn");
    static QString why();

private:
    void request();
    void requestLogind();
    void answered();
    void release();

    QDBusConnection m_session;
    QDBusConnection m_system;
    bool m_wanted = false;
    bool m_inFlight = false;
    // What is held: a screen-saver cookie, or logind's lock.
    std::optional<uint> m_cookie;
    std::unique_ptr<IdleInhibitor> m_logind;
    ScreenSaverSuspend *m_serverSaver;
    bool m_serverSuspended = false;
    bool m_saidUnavailable = false;
};
