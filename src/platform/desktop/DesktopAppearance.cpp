/*
 * Follows whether the desktop prefers dark colours and which desktop services are running.
 * m_source decides who is believed: the settings key at first, then the portal once it gives a
 * usable reading, or the key again if it does not. Readings from either go through apply(), which
 * updates m_dark, emits changed() and finishes waiting setDarkMode() calls. Those calls write only
 * the key; the result comes back as a reading like any other.
 */
#include "DesktopAppearance.h"

#include "KWinNightColor.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kDarkNick = QStringLiteral("prefer-dark");
const QString kGnomeShell = QStringLiteral("org.gnome.Shell");
const QString kGnomeColor = QStringLiteral("org.gnome.SettingsDaemon.Color");
const QString kKWin = QStringLiteral("org.kde.KWin");

// Read answers a variant holding the variant that holds the value.
QVariant unwrap(QVariant value)
{
    // Example: Read answers uint 1 inside two variants. The caller's variant() takes off the outer
    // one and the first pass here the inner, leaving 1. The limit of 4 bounds the work on deeper
    // nesting.
    for (int depth = 0;
         depth < 4 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
}

DesktopAppearance::DesktopAppearance(QDBusConnection bus, Scheduler &scheduler, const QString &schema, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_scheduler(scheduler), m_key(schema, kKey)
{
    // Until the portal answers, the key is the best guess.
    m_dark = keySaysDark();
    connect(&m_key, &GSettingsKey::changed, this, &DesktopAppearance::keyChanged);
    if (!m_bus.isConnected()) {
        m_source = Source::GSettings;
        return;
    }
    watchServices();
    m_nightColor = std::make_unique<KWinNightColor>(m_bus);
    // QtDBus finds the slot's argument types by name: a type not yet registered fails the hook.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before Read is sent, so a change between the two is not lost.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    // A portal is never started for this: the desktop runs one, or there is none.
    read.setAutoStartService(false);
    // m_source stays Pending until the answer. Silence for 5000 ms counts as an error and leads to
    // portalFailed().
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError())
            return portalFailed();
        portalAnswered(reply.argumentAt<0>().variant());
    });
}

DesktopAppearance::~DesktopAppearance() = default;

void DesktopAppearance::watchServices()
{
    // The watch is set up before ListNames is sent, so a service that starts meanwhile is not
    // missed.
    auto *watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(m_bus);
    watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher->setWatchedServices({kGnomeShell, kGnomeColor, kKWin});
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &name, const QString &, const QString &owner) { setService(name, !owner.isEmpty()); });
    // Who runs already: one ListNames, answered later.
    QDBusMessage list =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(list, 5000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        answer->deleteLater();
        const QDBusPendingReply<QStringList> reply = *answer;
        if (reply.isError())
            return;
        const QStringList names = reply.value();
        for (const QString &name : {kGnomeShell, kGnomeColor, kKWin})
            if (names.contains(name))
                setService(name, true);
    });
}

void DesktopAppearance::setService(const QString &name, bool present)
{
    // Changed on a copy, so that assumeServices() can compare it with the old state and stay quiet
    // when they are equal.
    DesktopServices services = m_services;
    if (name == kGnomeShell)
        services.gnomeShell = present;
    else if (name == kGnomeColor)
        services.gnomeColor = present;
    else if (name == kKWin)
        services.kwin = present;
    assumeServices(services);
}

void DesktopAppearance::assumeServices(const DesktopServices &services)
{
    if (services == m_services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

bool DesktopAppearance::keySaysDark() const
{
    return m_key.stringValue(QString()) == kDarkNick;
}

void DesktopAppearance::portalAnswered(const QVariant &answer)
{
    // A SettingChanged that came first has already made the portal the source, and this answer
    // must not override it.
    if (m_source != Source::Pending)
        return;
    const QVariant value = unwrap(answer);
    if (value.userType() != QMetaType::UInt)
        return portalFailed();
    m_source = Source::Portal;
    Q_EMIT servicesChanged();
    // In the portal's scheme 1 asks for dark; 0 (no preference) and 2 (light) both give false.
    apply(value.toUInt() == 1);
}

void DesktopAppearance::portalFailed()
{
    if (m_source != Source::Pending)
        return;
    m_source = Source::GSettings;
    apply(keySaysDark());
}

void DesktopAppearance::onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != kNamespace || key != kKey)
        return;
    const QVariant scheme = unwrap(value.variant());
    // Unlike in portalAnswered(), a value of another type is ignored and the source stays as it
    // is.
    if (scheme.userType() != QMetaType::UInt)
        return;
    // A portal that reports the setting is the source, whatever its first answer was.
    if (m_source != Source::Portal) {
        m_source = Source::Portal;
        Q_EMIT servicesChanged();
    }
    apply(scheme.toUInt() == 1);
}

void DesktopAppearance::keyChanged()
{
    // Once the portal is the source, the key no longer counts, so the two cannot overrule each
    // other. While Pending, the key is still followed.
    if (m_source == Source::Portal)
        return;
    apply(keySaysDark());
}

void DesktopAppearance::apply(bool dark)
{
    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT changed();
    }
    // Runs even when m_dark did not change. Calls that wanted the other state stay in the list
    // until a later reading or their time-out.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->dark != m_dark) {
            ++it;
            continue;
        }
        // Moved out and erased before it is called, so a completion that calls setDarkMode() again
        // does not find its own entry still waiting.
        Completion completion = std::move(it->completion);
        it = m_waiting.erase(it);
        if (completion)
            completion();
    }
}

void DesktopAppearance::setDarkMode(bool dark, Completion completion)
{
    // m_dark is not set here; it follows when the key or the portal reports the change. After a
    // failed write, or with the state already right, there is no report to wait for, so the
    // completion runs at once.
    const bool written = m_key.setValue(dark ? kDarkNick : QStringLiteral("default"));
    if (!written || m_dark == dark) {
        if (completion)
            completion();
        return;
    }
    auto it = m_waiting.insert(m_waiting.end(), Waiting{dark, std::move(completion), {}});
    // Example: setDarkMode(true) while m_dark is false adds an entry, and a portal report of 1
    // ends it through apply(). Without a report the completion still runs after settleTimeout,
    // with m_dark unchanged, so it is no proof of success. The task keeps the iterator, which must
    // therefore stay valid while other entries come and go.
    it->timeout = m_scheduler.after(settleTimeout, [this, it] {
        Completion done = std::move(it->completion);
        // The running task must not cancel itself on the way out.
        it->timeout.detach();
        m_waiting.erase(it);
        if (done)
            done();
    });
}
