#pragma once

#include "DesktopEntries.h"
#include "MusicPlatform.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class BackgroundRunner;
class Clock;
class HttpClient;
class MprisPlayers;
class ProcessRunner;
class Scheduler;

// The program's back ends: halyn-media-adapter when it is beside the program, else (and after
// it failed) the polling of Spotify and the desktop's music player (the default application
// for audio/mpeg) over the session's MPRIS players.
class StandardMediaSources final : public MediaSources {
public:
    StandardMediaSources(Scheduler &scheduler, Clock &clock, ProcessRunner &runner,
                         std::shared_ptr<MprisPlayers> players, HttpClient &http,
                         std::function<std::shared_ptr<BackgroundRunner>()> background, DesktopEntries &entries);
    std::unique_ptr<MediaBackend> adapter() override;
    std::unique_ptr<MediaBackend> fallback() override;

private:
    // Pictures of artwork addresses, read and decoded on a runner of the back end's own (so its
    // late pictures end with it), web ones through the program's web client.
    MediaBackend::ArtworkFetch coverArt();

    Scheduler &m_scheduler;
    Clock &m_clock;
    ProcessRunner &m_runner;
    std::shared_ptr<MprisPlayers> m_players;
    HttpClient &m_http;
    std::function<std::shared_ptr<BackgroundRunner>()> m_background;
    DesktopEntries &m_entries;
};

// Players as this desktop knows them: names and icons from desktop entries, launching through
// GIO, and "running" meaning the player's MPRIS name has an owner on the session bus. The bus
// names are followed from their owner-change signals, without blocking; until the first list
// has arrived, and while a new player's desktop entry is being asked for, every player counts
// as running, so no snapshot of a live player is ever hidden.
class DesktopPlayerApps final : public QObject, public PlayerApps {
    Q_OBJECT
public:
    DesktopPlayerApps(QDBusConnection bus, DesktopEntries &entries, DesktopLauncher &launcher,
                      QObject *parent = nullptr);

    bool isRunning(const QString &id) const override;
    std::optional<App> app(const QString &id) const override;
    QList<App> launchable() const override;
    void launch(const QString &id) override;

private Q_SLOTS:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void added(const QString &busName);

    QDBusConnection m_bus;
    DesktopEntries &m_entries;
    DesktopLauncher &m_launcher;
    bool m_listed = false;
    QHash<QString, QStringList> m_ids; // bus name → the ids it stands for
    QSet<QString> m_pending; // bus names whose desktop entry is being asked for
};
