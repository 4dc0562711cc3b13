/*
 * Turns the snapshots of one media back end into the published now-playing state. Each snapshot
 * enters through apply, which filters it and then updates the snapshot, session flag, artwork,
 * source app, accent colour, lyrics and stale timer in that order. A generation counter ties
 * callbacks to the back end they were made for, so a replaced one can no longer change state.
 * Hiding a track takes the same path with an empty snapshot, while the unfiltered one is kept for
 * showing it again. Volume runs apart from all this, between the slider and the system levels.
 */
#include "MusicManager.h"

#include "Clock.h"
#include "Log.h"
#include "SystemLevels.h"
#include "UserDefaults.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kAccentSide = 256; // larger covers are averaged from a smooth reduction
}

MusicManager::MusicManager(QObject *parent) : MusicManager(MusicEnvironment{}, parent) {}

MusicManager::MusicManager(MusicEnvironment environment, QObject *parent)
    : QObject(parent),
      m_env(environment),
      m_lyrics(new LyricsManager(m_env.http, m_env.lyricsService, this)),
      m_queue(new QueueManager(m_env.players, this)),
      m_snapshot(MediaSnapshot::empty())
{
    connect(m_queue, &QueueManager::played, this, &MusicManager::nudge);
    // Scheduler and clock get defaults here, so later code uses both without a null check; the
    // other pointers may stay null.
    if (!m_env.scheduler)
        m_env.scheduler = &QtScheduler::shared();
    if (!m_env.clock)
        m_env.clock = &Clock::system();
    m_lastActiveAt = m_env.clock->now();
}

MusicManager::~MusicManager()
{
    if (m_backend)
        m_backend->stop();
}

void MusicManager::start()
{
    // stop() leaves this flag set, so a start after a stop returns here.
    if (m_started)
        return;
    m_started = true;
    std::unique_ptr<MediaBackend> backend = m_env.sources ? m_env.sources->adapter() : nullptr;
    if (!backend && m_env.sources) {
        Log::write(QStringLiteral("media adapter not found, using MPRIS polling backend"));
        // Set before the fallback starts: its own failure callback then returns early instead of
        // asking for another fallback.
        m_onFallback = true;
        backend = m_env.sources->fallback();
    }
    if (backend)
        switchTo(std::move(backend));
    readVolume();
}

void MusicManager::stop()
{
    m_staleTimer.cancel();
    // Raised before the back end stops, so snapshots it still delivers and a fallback switch
    // already queued are both dropped. The published state stays as it was.
    ++m_backendGeneration;
    if (m_backend) {
        m_backend->stop();
        m_backend.reset();
    }
}

void MusicManager::sleep()
{
    // A snapshot may still arrive during sleep; with the flag set, armStaleCheck keeps the timer
    // off.
    m_asleep = true;
    if (m_backend)
        m_backend->sleep();
    m_staleTimer.cancel();
}

void MusicManager::wake()
{
    m_asleep = false;
    if (m_backend)
        m_backend->wake();
    // The last active time is not moved, so time spent asleep counts towards the stale limit.
    armStaleCheck();
}

void MusicManager::switchTo(std::unique_ptr<MediaBackend> backend)
{
    if (m_backend)
        m_backend->stop();
    m_backend = std::move(backend);
    // Taken before start(), which may call back at once. The first back end gets 1 and its
    // replacement 2, so a late snapshot carrying 1 no longer matches and is ignored.
    const quint64 generation = ++m_backendGeneration;
    QPointer<MusicManager> self(this);
    m_backend->start(
        [self, generation](const MediaSnapshot &snapshot) {
            if (self && self->m_backendGeneration == generation)
                self->apply(snapshot);
        },
        [self, generation] {
            if (!self || self->m_backendGeneration != generation || self->m_onFallback)
                return;
            Log::write(QStringLiteral("media adapter unavailable, falling back to MPRIS polling"));
            self->m_onFallback = true;
            // Replacing the back end inside its own call would destroy it mid-call.
            QMetaObject::invokeMethod(
                self,
                [self, generation] {
                    // Checked again because stop() may have run between queueing this call and
                    // reaching it.
                    if (!self || self->m_backendGeneration != generation)
                        return;
                    std::unique_ptr<MediaBackend> next =
                        self->m_env.sources ? self->m_env.sources->fallback() : nullptr;
                    if (next) {
                        self->switchTo(std::move(next));
                    } else {
                        self->m_backend->stop();
                        self->m_backend.reset();
                        ++self->m_backendGeneration;
                    }
                },
                Qt::QueuedConnection);
        });
}

void MusicManager::apply(const MediaSnapshot &incoming)
{
    // Stored before filtering, so that showAgain can replay a track the filters are hiding now.
    m_incoming = incoming;
    MediaSnapshot s = incoming;
    // The first two cases leave the dismiss keys alone. A dismissed track therefore stays
    // dismissed across a gap without a session, and hide(), which applies an empty snapshot, does
    // not undo the key its caller has just set. A session without a player id skips the running
    // check.
    if (!s.hasSession) {
        s = MediaSnapshot::empty();
    } else if (s.bundleID && !s.bundleID->isEmpty() && m_env.apps && !m_env.apps->isRunning(*s.bundleID)) {
        s = MediaSnapshot::empty();
    } else {
        const QString key = s.trackKey();
        // A manual dismissal holds whether the track plays or is paused. A stale one holds only
        // while it is paused, so pressing play brings the track back.
        if (m_manualDismissKey == key) {
            s = MediaSnapshot::empty();
        } else if (!s.isPlaying && m_dismissedTrackKey == key) {
            s = MediaSnapshot::empty();
        } else {
            // A snapshot that gets through ends both dismissals: dismiss A, let B show, and A is
            // shown again when it returns.
            m_dismissedTrackKey.reset();
            m_manualDismissKey.reset();
        }
    }

    // The snapshot goes first, so listeners to the session flag already read the new track.
    setSnapshot(s);
    setHasActiveSession(s.hasSession);

    if (!s.hasSession) {
        m_artworkTrackKey.reset();
        if (!m_artwork.isNull() || m_artworkKey) {
            m_artwork = QImage();
            m_artworkKey.reset();
            Q_EMIT artworkChanged();
        }
    } else {
        const QString key = s.trackKey();
        // Playing, or a change of track even when paused, restarts the stale count. Repeated
        // snapshots of the same paused track do not, or it would never go stale.
        if (s.isPlaying || key != m_lastTrackKey)
            m_lastActiveAt = m_env.clock->now();
        m_lastTrackKey = key;
        // A snapshot of the same track without a picture keeps the cover already held; a different
        // track without one clears it.
        if (!s.artwork.isNull()) {
            const bool changed = s.artworkID != m_artworkKey || m_artwork.isNull();
            m_artwork = s.artwork;
            m_artworkKey = s.artworkID;
            m_artworkTrackKey = key;
            if (changed)
                Q_EMIT artworkChanged();
        } else if (m_artworkTrackKey != key) {
            // Another track without a picture: never the previous track's cover.
            m_artworkTrackKey.reset();
            if (!m_artwork.isNull() || m_artworkKey) {
                m_artwork = QImage();
                m_artworkKey.reset();
                Q_EMIT artworkChanged();
            }
        }
    }
    updateSourceApp(s.bundleID);
    // Must follow the artwork update, since it compares the new artwork key and averages the new
    // picture.
    updateAccent();
    prefetchLyrics();
    armStaleCheck();
}

void MusicManager::prefetchLyrics()
{
    // The lyrics manager drops a repeated request for the track it holds.
    if (!m_hasActiveSession)
        m_lyrics->clear();
    else if (m_snapshot.title && !m_snapshot.title->isEmpty())
        m_lyrics->load(m_snapshot.title, m_snapshot.artist, m_snapshot.album, m_snapshot.duration);
}

void MusicManager::armStaleCheck()
{
    // The check only matters while a session shows; nothing ticks otherwise.
    if (!m_started || m_asleep || !m_hasActiveSession) {
        m_staleTimer.cancel();
        return;
    }
    // A running timer is left alone. This runs for every snapshot, and restarting it each time
    // would keep pushing the check back while snapshots arrive more often than every 30 s.
    if (!m_staleTimer.isActive())
        m_staleTimer = m_env.scheduler->every(kStaleCheckSeconds, [this] { checkStale(); });
}

bool MusicManager::autoHidePausedMedia() const
{
    // Off only when stored as a Boolean false; absent or of another type means on.
    if (!m_env.defaults)
        return true;
    return m_env.defaults->boolValue(QStringLiteral("autoHidePausedMedia")).value_or(true);
}

void MusicManager::checkStale()
{
    if (!autoHidePausedMedia() || !m_hasActiveSession || m_snapshot.isPlaying)
        return;
    // With a check every 30 s and a limit of 180 s, a paused track goes at the first check past
    // the limit, so between 180 and 210 s after it was last active.
    if (m_lastActiveAt.msecsTo(m_env.clock->now()) / 1000.0 >= kStaleAfterSeconds) {
        m_dismissedTrackKey = m_snapshot.trackKey();
        hide();
    }
}

void MusicManager::dismissCurrent()
{
    if (!m_hasActiveSession)
        return;
    m_manualDismissKey = m_snapshot.trackKey();
    hide();
}

void MusicManager::hide()
{
    // A copy, because apply overwrites m_incoming with the empty snapshot; putting it back is what
    // makes showAgain possible.
    const MediaSnapshot incoming = m_incoming;
    apply(MediaSnapshot::empty());
    m_incoming = incoming;
}

void MusicManager::showAgain()
{
    // Both keys go before apply, which would otherwise filter the same track out again. A player
    // that has quit since is still filtered.
    m_manualDismissKey.reset();
    m_dismissedTrackKey.reset();
    // Shown again now: the stale check counts from here.
    m_lastActiveAt = m_env.clock->now();
    apply(m_incoming);
    nudge();
}

void MusicManager::updateSourceApp(const std::optional<QString> &bundleID)
{
    // The desktop lookup runs once per change of player id. The flag lets the first call through
    // even when it has no id, which would equal the initial value.
    if (m_sourceResolved && bundleID == m_lastSourceBundle)
        return;
    m_sourceResolved = true;
    m_lastSourceBundle = bundleID;
    QString name, icon;
    if (bundleID) {
        if (const auto app = m_env.apps ? m_env.apps->app(*bundleID) : std::nullopt; app && !app->name.isEmpty()) {
            name = app->name;
            icon = app->iconName;
        } else {
            // org.example.player → Player
            name = bundleID->section(u'.', -1);
            if (!name.isEmpty())
                name[0] = name[0].toUpper();
        }
    }
    if (name == m_sourceAppName && icon == m_sourceAppIcon)
        return;
    m_sourceAppName = name;
    m_sourceAppIcon = icon;
    Q_EMIT sourceAppChanged();
}

void MusicManager::updateAccent()
{
    // Averaging visits every pixel, so it is repeated only when the artwork key changes.
    if (m_accentComputed && m_artworkKey == m_lastAccentKey)
        return;
    m_accentComputed = true;
    m_lastAccentKey = m_artworkKey;
    setAlbumAccentColor(m_artwork.isNull() ? QColor(Qt::white) : dominantColor(m_artwork));
}

QColor MusicManager::dominantColor(const QImage &image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return Qt::white;
    QImage pixels = image;
    // The aspect ratio can be ignored because only the average colour matters, not the shape.
    if (pixels.width() > kAccentSide || pixels.height() > kAccentSide)
        pixels = pixels.scaled(kAccentSide, kAccentSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One known 32-bit layout lets each row be read as QRgb. Premultiplied channels make
    // transparent areas count as black.
    pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return Qt::white;
    quint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
        }
    }
    const double count = double(pixels.width()) * pixels.height();
    // Rounded to bytes, as one averaged pixel would be.
    double r = std::round(red / count) / 255.0;
    double g = std::round(green / count) / 255.0;
    double b = std::round(blue / count) / 255.0;
    // A grey average of 51 gives 0.2 per channel and luminance 0.2, so the factor is 1.25 and each
    // channel becomes 0.25. The floor of 0.001 avoids dividing by zero; pure black stays black.
    // Channels are capped at 1, so a strong blue can remain below 0.25.
    const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (luminance < 0.25) {
        const double factor = 0.25 / std::max(luminance, 0.001);
        r = std::min(1.0, r * factor);
        g = std::min(1.0, g * factor);
        b = std::min(1.0, b * factor);
    }
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

void MusicManager::send(MediaCommand command)
{
    if (m_backend)
        m_backend->send(command);
}

void MusicManager::sendCommand(int command)
{
    // Checked before the cast, so a number from QML outside the range never becomes a command.
    if (command < 0 || command > int(MediaCommand::previousTrack))
        return;
    send(MediaCommand(command));
}

void MusicManager::nudge()
{
    if (m_backend)
        m_backend->nudge();
}

void MusicManager::seek(double seconds)
{
    if (!m_snapshot.duration || !std::isfinite(seconds))
        return;
    // With a duration of 200, a seek to -5 goes to 0 and one to 250 goes to 200.
    const double target = std::min(*m_snapshot.duration, std::max(0.0, seconds));
    if (m_env.players && m_snapshot.bundleID && m_snapshot.bundleID->contains(QLatin1String("spotify")))
        m_env.players->setPosition(*m_snapshot.bundleID, target, {});
    else if (m_backend)
        m_backend->seek(target);
    // Shows the target without waiting for the player. The timestamp must move too: with one 10 s
    // old, a seek to 100 would display as 110 while playing.
    MediaSnapshot moved = m_snapshot;
    moved.elapsed = target;
    moved.timestamp = m_env.clock->now();
    setSnapshot(moved);
}

std::optional<double> MusicManager::displayElapsed(const QDateTime &date) const
{
    if (!m_snapshot.elapsed)
        return std::nullopt;
    if (!m_snapshot.isPlaying)
        return m_snapshot.elapsed;
    // A playing track that reports a rate of zero or less is counted at normal speed. At rate 1.5,
    // an elapsed 30 stamped 4 s ago gives 36.
    const double rate = m_snapshot.playbackRate > 0 ? m_snapshot.playbackRate : 1.0;
    double position = *m_snapshot.elapsed + rate * (m_snapshot.timestamp.msecsTo(date) / 1000.0);
    position = std::max(0.0, position);
    if (m_snapshot.duration)
        position = std::min(position, *m_snapshot.duration);
    return position;
}

double MusicManager::displayElapsedNow() const
{
    return displayElapsed(m_env.clock->now()).value_or(-1.0);
}

QVariantList MusicManager::launchablePlayers()
{
    // The optional tells "not asked yet" from an empty list, so an empty result is kept as well.
    if (!m_launchable) {
        QVariantList players;
        if (m_env.apps) {
            for (const PlayerApps::App &app : m_env.apps->launchable())
                players.append(QVariantMap{{QStringLiteral("id"), app.id},
                                           {QStringLiteral("name"), app.name},
                                           {QStringLiteral("icon"), app.iconName}});
        }
        m_launchable = players;
    }
    return *m_launchable;
}

void MusicManager::launch(const QString &playerId)
{
    // Only what the bus has told counts: the desktop's list also says "running" while it is unsure,
    // and a player we cannot reach must still start.
    if (!m_env.players || !m_env.players->isRunning(playerId)) {
        if (m_env.apps)
            m_env.apps->launch(playerId);
        return;
    }
    // The answer may come after this object is gone, hence the guarded pointer.
    QPointer<MusicManager> self(this);
    m_env.players->canRaise(playerId, [self, playerId](bool can) {
        if (!self)
            return;
        // Compared with the unfiltered snapshot, because the published one is empty while the
        // track is hidden.
        if (can)
            self->m_env.players->raise(playerId, [] {});
        else if (self->m_incoming.bundleID == playerId)
            self->showAgain(); // its own cleared track, never another player's
    });
}

void MusicManager::startVolumeMonitoring()
{
    // Read even when monitoring already runs, so each panel opening starts from the current level.
    readVolume();
    if (m_volumeMonitoring)
        return;
    // The levels announce a change of the default output and of its volume alike.
    if (m_env.levels)
        m_outputListener = connect(m_env.levels, &SystemLevels::outputVolumeChanged, this, &MusicManager::readVolume);
    m_volumeMonitoring = true;
    Q_EMIT volumeMonitoringChanged();
}

void MusicManager::stopVolumeMonitoring()
{
    if (!m_volumeMonitoring)
        return;
    // Without levels no connection was made, and disconnecting an empty one does nothing.
    disconnect(m_outputListener);
    m_volumeMonitoring = false;
    Q_EMIT volumeMonitoringChanged();
}

int MusicManager::volumePercent(double value)
{
    // NaN is caught first, since clamp would pass it through and it has no valid rounding. A level
    // of 0.125 gives 12.5 and rounds to 13.
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    return int(std::lround(clamped * 100));
}

void MusicManager::setVolume(double value)
{
    publishVolume(value);
    const int percent = volumePercent(value);
    // The new handle takes the place of the waiting one: 0.3, 0.4 and 0.5 in quick succession
    // publish three levels but set the output once, to 50. readVolume checks the same handle to
    // know a change is pending.
    m_volumeSendWork = m_env.scheduler->after(kVolumeSendDelay, [this, percent] {
        if (m_env.levels)
            m_env.levels->setOutputVolume(percent, {});
    });
}

void MusicManager::readVolume()
{
    // A level read while the user's own change waits to go out is the old one: showing it
    // would throw the slider back for a moment.
    if (!m_env.levels || m_volumeSendWork.isActive())
        return;
    if (const auto output = m_env.levels->outputVolume())
        publishVolume(output->level);
}

void MusicManager::publishVolume(double level)
{
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    // An unchanged level sends no signal, so repeated reads do not disturb the views.
    if (clamped == m_volume)
        return;
    m_volume = clamped;
    Q_EMIT volumeChanged();
}

void MusicManager::setHasActiveSession(bool value)
{
    if (m_hasActiveSession == value)
        return;
    m_hasActiveSession = value;
    Q_EMIT hasActiveSessionChanged();
}

void MusicManager::setArtwork(const QImage &image)
{
    m_artwork = image;
    Q_EMIT artworkChanged();
}

void MusicManager::setAlbumAccentColor(const QColor &color)
{
    if (m_albumAccentColor == color)
        return;
    m_albumAccentColor = color;
    Q_EMIT albumAccentColorChanged();
}

void MusicManager::setSnapshot(const MediaSnapshot &snapshot)
{
    // The record has no equality: every applied snapshot is published.
    m_snapshot = snapshot;
    Q_EMIT snapshotChanged();
}
