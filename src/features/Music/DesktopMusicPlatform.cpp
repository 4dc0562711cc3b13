/*
 * Connects the music feature to the desktop: one class builds the media back ends, the other tells
 * which player programs exist, run and can be started. StandardMediaSources gives each back end it
 * makes a cover fetch from coverArt(). DesktopPlayerApps follows MPRIS names on the bus: added()
 * records a name, its reply handler adds the player's desktop entry id, and isRunning() answers
 * from the result. Until the name list and the pending replies are in, it counts every player as
 * running.
 */
#include "DesktopMusicPlatform.h"

#include "AdapterBackend.h"
#include "CoverArt.h"
#include "MprisPollingBackend.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

// The id a bus name stands for without asking the player: its suffix before ".instance…".
QString suffixId(const QString &busName)
{
    // For example "org.mpris.MediaPlayer2.vlc.instance123" becomes "vlc". The prefix is cut off by
    // length alone, so callers check it first.
    QString id = busName.mid(kPrefix.size());
    const qsizetype instance = id.indexOf(QLatin1String(".instance"));
    if (instance >= 0)
        id.truncate(instance);
    return id;
}
}

StandardMediaSources::StandardMediaSources(Scheduler &scheduler, Clock &clock, ProcessRunner &runner,
                                           std::shared_ptr<MprisPlayers> players, HttpClient &http,
                                           std::function<std::shared_ptr<BackgroundRunner>()> background,
                                           DesktopEntries &entries)
    : m_scheduler(scheduler),
      m_clock(clock),
      m_runner(runner),
      m_players(std::move(players)),
      m_http(http),
      m_background(std::move(background)),
      m_entries(entries)
{}

MediaBackend::ArtworkFetch StandardMediaSources::coverArt()
{
    // The function holds the runner itself, while CoverArt keeps it only weakly during a download.
    // The web client is a plain pointer and must outlive the function.
    return [http = &m_http, runner = m_background()](const QString &url, std::function<void(QImage)> done) {
        CoverArt::fetch(runner, *http, url, std::move(done));
    };
}

std::unique_ptr<MediaBackend> StandardMediaSources::fallback()
{
    if (!m_players)
        return nullptr;
    // Captures the catalogue and not this, since the watch below can call it after fallback() has
    // returned. No default player gives an empty id.
    const auto musicPlayer = [&entries = m_entries] {
        const auto music = entries.defaultFor(QStringLiteral("audio/mpeg"));
        return music ? music->id : QString();
    };
    MprisPollingBackend::Players ids;
    ids.music = musicPlayer();
    auto backend = std::make_unique<MprisPollingBackend>(m_players, ids, coverArt(), m_scheduler, m_clock);
    // The catalogue reads on a thread of its own and may not have read yet (or the user picks
    // another player later): the music player is decided again each time what it knows changes.
    backend->hold(m_entries.watch([polling = backend.get(), musicPlayer] { polling->setMusicPlayer(musicPlayer()); }));
    return backend;
}

std::unique_ptr<MediaBackend> StandardMediaSources::adapter()
{
    const auto launch = AdapterBackend::locate();
    if (!launch)
        return nullptr;
    // Web artwork the adapter hands up comes through the program's one web client.
    return std::make_unique<AdapterBackend>(*launch, m_scheduler, m_clock, m_runner, coverArt());
}

DesktopPlayerApps::DesktopPlayerApps(QDBusConnection bus, DesktopEntries &entries, DesktopLauncher &launcher,
                                     QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_entries(entries), m_launcher(launcher)
{
    if (!m_bus.isConnected())
        return; // without a bus every player counts as running
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    // Subscribed before the list is asked for, so a player that appears in between is not missed.
    // One that shows up both ways just passes added() twice.
    m_bus.connect(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    QDBusMessage list = QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                       QStringLiteral("ListNames"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError())
            return; // stays "not listed": everything counts as running
        for (const QString &name : reply.value()) {
            if (name.startsWith(kPrefix))
                added(name);
        }
        // Set after the loop: added() has by then filled m_pending, so isRunning() goes on saying
        // yes until those replies are in too.
        m_listed = true;
    });
}

void DesktopPlayerApps::onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    if (!name.startsWith(kPrefix))
        return;
    // A handover has both owners set: the old ids are dropped and the name is asked again, as its
    // new owner may be another program. With just an old owner the player has left.
    if (!oldOwner.isEmpty()) {
        m_ids.remove(name);
        m_pending.remove(name);
    }
    if (!newOwner.isEmpty())
        added(name);
}

void DesktopPlayerApps::added(const QString &busName)
{
    // The bus name's own id stands at once, so a player that does not answer or has no
    // DesktopEntry is still known by it.
    m_ids[busName] = {suffixId(busName)};
    m_pending.insert(busName);
    QDBusMessage get =
        QDBusMessage::createMethodCall(busName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2") << QStringLiteral("DesktopEntry");
    // The limit of 2 s matters beyond this player, because one open reply makes isRunning() say
    // yes for every id.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, busName] {
        watcher->deleteLater();
        // Leaving the bus took the name out of m_pending, so a late reply cannot bring it back.
        // Doing this before the error check lets a failed reply count as settled.
        if (!m_pending.remove(busName))
            return; // gone meanwhile
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError())
            return;
        const QString entry = reply.value().variant().toString();
        if (!entry.isEmpty() && m_ids.contains(busName))
            m_ids[busName].append(entry);
    });
}

bool DesktopPlayerApps::isRunning(const QString &id) const
{
    if (!m_listed || !m_pending.isEmpty())
        return true;
    for (const QStringList &ids : m_ids) {
        if (ids.contains(id))
            return true;
    }
    return false;
}

std::optional<PlayerApps::App> DesktopPlayerApps::app(const QString &id) const
{
    const auto entry = m_entries.entry(id);
    if (!entry)
        return std::nullopt;
    return App{entry->id, entry->name, entry->iconName};
}

QList<PlayerApps::App> DesktopPlayerApps::launchable() const
{
    // The desktop's music player in the role of "Music", then Spotify.
    QList<App> players;
    if (const auto music = m_entries.defaultFor(QStringLiteral("audio/mpeg")))
        players.append({music->id, music->name.isEmpty() ? QStringLiteral("Music") : music->name, music->iconName});
    // Skipped when Spotify is already the music player, so it is not offered twice. An entry
    // without a name gets a fixed one.
    if (const auto spotify = m_entries.entry(QStringLiteral("spotify"));
        spotify && (players.isEmpty() || players.first().id != spotify->id))
        players.append(
            {spotify->id, spotify->name.isEmpty() ? QStringLiteral("Spotify") : spotify->name, spotify->iconName});
    return players;
}

void DesktopPlayerApps::launch(const QString &id)
{
    m_launcher.launch(id);
}
