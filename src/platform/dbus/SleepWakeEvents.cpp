/*
 * Turns D-Bus signals and property changes into the signals of SleepWakeEvents, and takes a logind
 * lock against idling. The watcher's constructor subscribes without waiting for answers; the login
 * session is looked up by a call whose answer creates a mirror for it, and that mirror's first
 * load supplies the Active state. Screen and session states are remembered so that a repeated
 * report emits nothing, while sleep reports go straight through. IdleInhibitor works on its own,
 * with one call whose answer is a descriptor kept in m_lock.
 */
#include "SleepWakeEvents.h"

#include "DBusPropertyMirror.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString Login1Service = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString Login1Session = QStringLiteral("org.freedesktop.login1.Session");
const QString TimeDate = QStringLiteral("org.freedesktop.timedate1");

struct ScreenSaverName {
    const char *interface;
    const char *path;
};
// The freedesktop interface (at both paths in use) and the desktops that keep their own name.
constexpr ScreenSaverName screenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
};
}

DBusSleepWakeWatcher::DBusSleepWakeWatcher(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : SleepWakeEvents(parent), m_system(std::move(systemBus)), m_session(std::move(sessionBus))
{
    if (m_system.isConnected()) {
        m_system.connect(Login1Service, Login1Path, Login1Manager, QStringLiteral("PrepareForSleep"), this,
                         SLOT(prepareForSleep(bool)));
        watchSession();
        // load() is not called on this mirror: only later changes of the zone matter, not its
        // present value.
        auto *timeDate = new DBusPropertyMirror(
            m_system,
            {.service = TimeDate, .path = QStringLiteral("/org/freedesktop/timedate1"), .interface = TimeDate}, this);
        connect(timeDate, &DBusPropertyMirror::changed, this, [this](const DBusPropertyChange &change) {
            timeDatePropertiesChanged(change.interface, change.values, change.invalidated);
        });
    }
    if (m_session.isConnected()) {
        // Any sender: the screen saver's well-known name differs from desktop to desktop.
        for (const ScreenSaverName &name : screenSavers) {
            m_session.connect(QString(), QString::fromLatin1(name.path), QString::fromLatin1(name.interface),
                              QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
        }
    }
}

void DBusSleepWakeWatcher::prepareForSleep(bool start)
{
    // logind sends true just before the system sleeps and false once it has woken.
    if (start)
        Q_EMIT systemWillSleep();
    else
        Q_EMIT systemDidWake();
}

void DBusSleepWakeWatcher::screenSaverActiveChanged(bool active)
{
    // Some screen savers announce one change under several names.
    if (active == m_screensAsleep)
        return;
    // Example: two names both report true; the first call stores it and emits screensDidSleep(),
    // the second finds it equal and returns. It is stored before the signal, so a slot that leads
    // back here sees the new state.
    m_screensAsleep = active;
    if (active)
        Q_EMIT screensDidSleep();
    else
        Q_EMIT screensDidWake();
}

void DBusSleepWakeWatcher::watchSession()
{
    // Asks logind which session this process belongs to. Until the answer, m_sessionActive keeps
    // its initial true.
    QDBusMessage call =
        QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager, QStringLiteral("GetSessionByPID"));
    call << quint32(QCoreApplication::applicationPid());
    auto *watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Not in a session of logind's (a service, a container): always active.
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError() || reply.value().path().isEmpty())
            return;
        // Set before the mirror is read, because readSessionActive() looks the mirror up by this
        // path.
        m_sessionPath = reply.value().path();
        // Named by its path, so a later read finds it.
        auto *session = new DBusPropertyMirror(
            m_system, {.service = Login1Service, .path = m_sessionPath, .interface = Login1Session}, this);
        session->setObjectName(m_sessionPath);
        // The mirror subscribed in its constructor, ahead of the GetAll below, so a change made in
        // between still arrives. A failed load has no handler here and leaves the state as it was.
        connect(session, &DBusPropertyMirror::loaded, this, [this, session] {
            if (const auto active = session->flag(QStringLiteral("Active")))
                setSessionActive(*active);
        });
        connect(session, &DBusPropertyMirror::changed, this, [this](const DBusPropertyChange &change) {
            sessionPropertiesChanged(change.interface, change.values, change.invalidated);
        });
        readSessionActive();
    });
}

void DBusSleepWakeWatcher::readSessionActive()
{
    if (auto *session = findChild<DBusPropertyMirror *>(m_sessionPath, Qt::FindDirectChildrenOnly))
        session->load();
}

void DBusSleepWakeWatcher::sessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                    const QStringList &invalidated)
{
    if (interface != Login1Session)
        return;
    // A value sent with the change is used directly. A name that was only invalidated comes
    // without one, so a new GetAll fetches it and the loaded() handler applies it.
    const auto active = changed.constFind(QStringLiteral("Active"));
    if (active != changed.constEnd() && active->typeId() == QMetaType::Bool)
        setSessionActive(active->toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        readSessionActive();
}

void DBusSleepWakeWatcher::timeDatePropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                     const QStringList &invalidated)
{
    if (interface != TimeDate)
        return;
    const auto id = changed.constFind(QStringLiteral("Timezone"));
    if (id != changed.constEnd() && id->typeId() == QMetaType::QString) {
        // A name no zone has is dropped, not taken for UTC.
        const QTimeZone zone(id->toString().left(64).toUtf8());
        if (zone.isValid())
            Q_EMIT timeZoneChanged(zone);
    } else if (invalidated.contains(QStringLiteral("Timezone"))) {
        // The change carried no zone name, so the zone is taken from the system's own setting.
        Q_EMIT timeZoneChanged(QTimeZone::systemTimeZone());
    }
}

void DBusSleepWakeWatcher::setSessionActive(bool active)
{
    // The state starts as active, so a first answer of true emits nothing, while a first false
    // emits sessionDidResignActive().
    if (active == m_sessionActive)
        return;
    m_sessionActive = active;
    if (active)
        Q_EMIT sessionDidBecomeActive();
    else
        Q_EMIT sessionDidResignActive();
}

IdleInhibitor::IdleInhibitor(QDBusConnection systemBus, const QString &who, const QString &why, QObject *parent)
    : QObject(parent), m_system(std::move(systemBus))
{
    if (!m_system.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager, QStringLiteral("Inhibit"));
    // In order: what to inhibit, who asks, why, and the mode.
    call << QStringLiteral("idle") << who << why << QStringLiteral("block");
    // The watcher is a child of this object, so an inhibitor destroyed before the answer gets no
    // callback.
    auto *watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        // logind holds the lock while the descriptor is open. QDBusUnixFileDescriptor shares it
        // among copies and closes it with the last one, so m_lock keeps it past the reply and
        // destroying this object releases it.
        if (!reply.isError() && reply.value().isValid())
            m_lock = reply.value();
        Q_EMIT answered(isHeld());
    });
}
