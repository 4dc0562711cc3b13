/*
 * Takes a keep-awake wish and tries to have it granted, by the screen saver service first, then by
 * logind with the display server's saver suspended beside it. setWanted() records the wish and
 * starts request(); each path through request() and requestLogind() ends in answered(), which
 * clears m_inFlight, publishes the result and lets go if the wish has gone meanwhile.
 */
#include "KeepAwakeLock.h"

#include "Log.h"
#include "ScreenSaverSuspend.h"
#include "SleepWakeEvents.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace {
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
}

void KeepAwakeLock::setId(std::uint32_t id)
{
    if (id == m_id)
        return;
    m_id = id;
    Q_EMIT idChanged();
}

void KeepAwakeLock::setRefused(bool refused)
{
    if (refused == m_refused)
        return;
    m_refused = refused;
    Q_EMIT refusedChanged();
}

DBusKeepAwakeLock::DBusKeepAwakeLock(QDBusConnection sessionBus, QDBusConnection systemBus,
                                     ScreenSaverSuspend *serverSaver, QObject *parent)
    : KeepAwakeLock(parent),
      m_session(std::move(sessionBus)),
      m_system(std::move(systemBus)),
      m_serverSaver(serverSaver)
{}

DBusKeepAwakeLock::~DBusKeepAwakeLock()
{
    // If the server's saver is suspended, this still calls into m_serverSaver, which is not owned
    // here and must outlive the lock.
    release();
}

QString DBusKeepAwakeLock::why()
{
    return tr("Halyn is keeping your computer awake");
}

void DBusKeepAwakeLock::setWanted(bool on)
{
    m_wanted = on;
    // While a request runs only the wish is noted, and answered() acts on its latest value: off
    // and on again during one call ends with that one grant kept.
    if (m_inFlight)
        return;
    if (on && id() == 0)
        request();
    else if (!on)
        release();
}

void DBusKeepAwakeLock::request()
{
    // Stays true through the fallback to logind too, until answered() clears it; a path that
    // skipped answered() would leave setWanted() without effect.
    m_inFlight = true;
    if (!m_session.isConnected()) {
        requestLogind();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(screenSaver, screenSaverPath, screenSaver, QStringLiteral("Inhibit"));
    call << who << why();
    auto *watcher = new QDBusPendingCallWatcher(m_session.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            requestLogind();
            return;
        }
        m_cookie = reply.value();
        answered();
    });
}

void DBusKeepAwakeLock::requestLogind()
{
    if (!m_system.isConnected()) {
        answered();
        return;
    }
    m_logind = std::make_unique<IdleInhibitor>(m_system, who, why());
    connect(m_logind.get(), &IdleInhibitor::answered, this, [this](bool held) {
        if (!held)
            m_logind.reset();
        answered();
    });
}

void DBusKeepAwakeLock::answered()
{
    m_inFlight = false;
    // No desktop service took the request: the X server's own screen saver would still blank.
    if (m_wanted && !m_cookie && m_serverSaver && !m_serverSuspended)
        m_serverSuspended = m_serverSaver->suspend();
    // Worked out before any release, so a grant that arrives after the wish has gone still counts
    // as granted for isRefused().
    const bool held = m_cookie || m_logind || m_serverSuspended;
    if (!held && !m_saidUnavailable) {
        m_saidUnavailable = true;
        Log::write(QStringLiteral("keep-awake is unavailable: neither the desktop's screen saver nor logind "
                                  "granted an inhibitor"));
    }
    if (held)
        m_saidUnavailable = false;
    setRefused(!held);
    // With the wish still on, cookie 42 gives id 42, while cookie 0, logind or the server's saver
    // alone gives 1.
    if (!m_wanted)
        release();
    else
        // The cookie may be 0; what is held is never reported as 0.
        setId(m_cookie ? std::max<uint>(*m_cookie, 1u) : held ? 1u : 0u);
    // Comes last, with m_inFlight cleared and the id settled, so a listener that calls setWanted()
    // gets a new request when one is needed.
    Q_EMIT requestEnded();
}

void DBusKeepAwakeLock::release()
{
    if (m_cookie) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(screenSaver, screenSaverPath, screenSaver, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        m_session.send(call);
        m_cookie.reset();
    }
    // Closing logind's descriptor ends its inhibitor.
    m_logind.reset();
    // The exchange clears the flag, so a successful suspend() gets one resume() however often
    // release() runs.
    if (std::exchange(m_serverSuspended, false))
        m_serverSaver->resume();
    setId(0);
}
