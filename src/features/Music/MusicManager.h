#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "LyricsManager.h"
#include "MediaBackend.h"
#include "MediaSnapshot.h"
#include "MprisPlayers.h"
#include "MusicPlatform.h"
#include "QueueManager.h"
#include "Scheduler.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

class Clock;
class HttpClient;
class SystemLevels;
class UserDefaults;

// What the model is built over. Absent sources mean no back end (nothing plays); absent
// apps mean every reported player counts as running and has no name or icon.
struct MusicEnvironment {
    std::shared_ptr<MediaSources> sources;
    std::shared_ptr<PlayerApps> apps;
    Scheduler *scheduler = nullptr; // default: the Qt scheduler
    Clock *clock = nullptr; // default: the system clock
    UserDefaults *defaults = nullptr; // "autoHidePausedMedia"; absent: auto-hide on
    // The session's MPRIS players: the queue, Spotify's seeks, raising a running player. Absent:
    // no queue, every seek goes through the back end, and a player button always starts one.
    std::shared_ptr<MprisPlayers> players;
    HttpClient *http = nullptr; // lyrics lookups; absent: no lyrics
    LyricsManager::Service lyricsService = LyricsManager::Service::standard();
    // The system output volume, read and set. Absent: `volume` only holds what was set.
    SystemLevels *levels = nullptr;
};

// The one now-playing model. It installs a back end at start (the adapter, or the fallback),
// filters every snapshot (player not running, track dismissed, paused track gone stale),
// publishes it with its artwork, the player's name and icon and an accent colour averaged from
// the artwork, and forwards commands. It owns the track's lyrics (looked up for every shown
// track) and the player's queue. All state changes on the main thread.
class MusicManager : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool hasActiveSession READ hasActiveSession NOTIFY hasActiveSessionChanged)
    // A QImage inside a QVariant: QML has no image value type.
    Q_PROPERTY(QVariant artwork READ artworkValue NOTIFY artworkChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QString artworkKey READ artworkKey NOTIFY artworkChanged)
    Q_PROPERTY(QColor albumAccentColor READ albumAccentColor NOTIFY albumAccentColorChanged)
    Q_PROPERTY(MediaSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY snapshotChanged)
    Q_PROPERTY(QString sourceAppName READ sourceAppName NOTIFY sourceAppChanged)
    Q_PROPERTY(QString sourceAppIcon READ sourceAppIcon NOTIFY sourceAppChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool volumeMonitoring READ isVolumeMonitoring NOTIFY volumeMonitoringChanged)
    Q_PROPERTY(LyricsManager *lyrics READ lyrics CONSTANT)
    Q_PROPERTY(QueueManager *queue READ queue CONSTANT)

public:
    // An honest empty model: no back end, nothing plays.
    explicit MusicManager(QObject *parent = nullptr);
    explicit MusicManager(MusicEnvironment environment, QObject *parent = nullptr);
    ~MusicManager() override;

    bool hasActiveSession() const { return m_hasActiveSession; }
    QImage artwork() const { return m_artwork; }
    QVariant artworkValue() const { return QVariant::fromValue(m_artwork); }
    bool hasArtwork() const { return !m_artwork.isNull(); }
    QString artworkKey() const { return m_artworkKey.value_or(QString()); }
    QColor albumAccentColor() const { return m_albumAccentColor; }
    MediaSnapshot snapshot() const { return m_snapshot; }
    bool isPlaying() const { return m_snapshot.isPlaying; }
    QString sourceAppName() const { return m_sourceAppName; }
    QString sourceAppIcon() const { return m_sourceAppIcon; }
    double volume() const { return m_volume; }
    // The current media back end; null while none runs.
    MediaBackend *backend() const { return m_backend.get(); }
    bool isVolumeMonitoring() const { return m_volumeMonitoring; }
    LyricsManager *lyrics() const { return m_lyrics; }
    // A played entry is followed by an immediate refresh of the now-playing state.
    QueueManager *queue() const { return m_queue; }

    void start() override;
    void stop();
    void sleep() override;
    void wake() override;
    // At quit: stops the session.
    void flush() override { stop(); }
    // Keeps the published volume current while a panel is open: reads it at once, then on
    // every change of the default output or its volume. One listener however often it runs.
    void startVolumeMonitoring();
    void stopVolumeMonitoring();
    // Publishes the clamped level at once and sets the output to it 0.08 s after the last of a
    // burst of calls (a slider drag sets the output once per pause, with its last value).
    Q_INVOKABLE void setVolume(double value);
    // The whole percent the output is set to for a level: clamped to 0…1, halves away from zero.
    static int volumePercent(double value);
    static constexpr double kVolumeSendDelay = 0.08;

    void send(MediaCommand command);
    Q_INVOKABLE void nudge();
    // Clamped to 0…duration; nothing without a duration. The position shows at once. Spotify is
    // moved directly over MPRIS, whatever the back end.
    Q_INVOKABLE void seek(double seconds);
    // The live position at `date`, clamped to 0…duration.
    std::optional<double> displayElapsed(const QDateTime &date) const;
    // Hides the current track until another one plays.
    Q_INVOKABLE void dismissCurrent();
    // {id, name, icon} of installed players, computed once.
    Q_INVOKABLE QVariantList launchablePlayers();
    // Opens a player from "Nothing Playing". One already on the bus is never started again (a
    // second, empty one would open): its window comes forward where it says it can raise it,
    // else its own cleared track comes back into the panel. A player `players` does not know
    // as on the bus (none given, or not heard of yet) is started.
    Q_INVOKABLE void launch(const QString &playerId);

    // For QML: the MediaCommand numbers in declaration order; -1 when there is no position.
    Q_INVOKABLE void sendCommand(int command);
    Q_INVOKABLE double displayElapsedNow() const;

    // The artwork's average colour, lifted to a luminance of 0.25 when darker; white when it
    // cannot be computed.
    static QColor dominantColor(const QImage &image);
    static constexpr double kStaleCheckSeconds = 30.0;
    static constexpr double kStaleAfterSeconds = 180.0;

Q_SIGNALS:
    void hasActiveSessionChanged();
    void artworkChanged();
    void albumAccentColorChanged();
    void snapshotChanged();
    void sourceAppChanged();
    void volumeChanged();
    void volumeMonitoringChanged();

protected:
    void setHasActiveSession(bool value);
    void setArtwork(const QImage &image);
    void setAlbumAccentColor(const QColor &color);
    void setSnapshot(const MediaSnapshot &snapshot);

private:
    void switchTo(std::unique_ptr<MediaBackend> backend);
    void apply(const MediaSnapshot &incoming);
    void checkStale();
    void updateSourceApp(const std::optional<QString> &bundleID);
    // Takes back a Clear or a stale hide and shows the last snapshot again.
    void showAgain();
    // Shows nothing, keeping the snapshot to show again.
    void hide();
    void updateAccent();
    void prefetchLyrics();
    void armStaleCheck();
    bool autoHidePausedMedia() const;
    void readVolume();
    void publishVolume(double level);

    MusicEnvironment m_env;
    LyricsManager *m_lyrics;
    QueueManager *m_queue;
    bool m_hasActiveSession = false;
    QImage m_artwork;
    std::optional<QString> m_artworkKey;
    QColor m_albumAccentColor = Qt::white;
    MediaSnapshot m_snapshot;
    QString m_sourceAppName;
    QString m_sourceAppIcon;
    double m_volume = 0.5;
    bool m_volumeMonitoring = false;
    QMetaObject::Connection m_outputListener;
    TaskHandle m_volumeSendWork;

    std::unique_ptr<MediaBackend> m_backend;
    bool m_onFallback = false;
    bool m_started = false;
    bool m_asleep = false;
    quint64 m_backendGeneration = 0; // a stopped back end's late calls are dropped
    std::optional<QString> m_lastSourceBundle;
    bool m_sourceResolved = false;
    std::optional<QString> m_dismissedTrackKey;
    std::optional<QString> m_manualDismissKey;
    QString m_lastTrackKey;
    QDateTime m_lastActiveAt;
    TaskHandle m_staleTimer;
    std::optional<QString> m_lastAccentKey;
    bool m_accentComputed = false;
    std::optional<QString> m_artworkTrackKey;
    std::optional<QVariantList> m_launchable;
    // The back end's last snapshot before filtering, shown again when a hide is taken back.
    MediaSnapshot m_incoming = MediaSnapshot::empty();
};

// The views' MusicManager: the engine's installed one (QML would otherwise build its own).
struct MusicManagerQml {
    Q_GADGET
    QML_FOREIGN(MusicManager)
    QML_NAMED_ELEMENT(MusicManager)
    QML_SINGLETON

public:
    static MusicManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::foreignSingleton<MusicManager>(engine);
    }
};
