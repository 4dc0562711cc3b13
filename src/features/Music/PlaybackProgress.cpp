/*
 * Computes the bar's fraction and the two time labels from the model's duration and live position,
 * with a held fraction taking precedence over the live one. drag sets the hold; release sets it
 * too, seeks and schedules its clearing. Each of these steps emits changed so that the bindings
 * read the getters again.
 */
#include "PlaybackProgress.h"

#include "Format.h"

#include <algorithm>
#include <cmath>

namespace {
double clampFraction(double f)
{
    // std::clamp would let NaN through and turn +infinity into 1, so both become 0 here.
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}
}

PlaybackProgress::PlaybackProgress(QObject *parent) : PlaybackProgress(QtScheduler::shared(), parent) {}

PlaybackProgress::PlaybackProgress(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

void PlaybackProgress::setMusic(MusicManager *music)
{
    if (m_music == music)
        return;
    disconnect(m_snapshotConnection);
    m_music = music;
    if (music)
        m_snapshotConnection = connect(music, &MusicManager::snapshotChanged, this, [this] {
            Q_EMIT trackChanged();
            Q_EMIT changed();
        });
    Q_EMIT musicChanged();
    Q_EMIT trackChanged();
    Q_EMIT changed();
}

std::optional<double> PlaybackProgress::duration() const
{
    if (!m_music)
        return std::nullopt;
    const std::optional<double> d = m_music->snapshot().duration;
    // An unusable length counts as no length, which also keeps the division in fraction() away
    // from zero.
    if (!d || !std::isfinite(*d) || *d <= 0)
        return std::nullopt;
    return d;
}

bool PlaybackProgress::hasDuration() const
{
    return duration().has_value();
}

double PlaybackProgress::shownPosition() const
{
    const std::optional<double> d = duration();
    if (!d)
        return 0;
    // Held at 0.25 of a 200 s track this gives 50 s, so the labels move with the drag.
    if (m_held)
        return *d * *m_held;
    const double live = m_music->displayElapsedNow();
    return live >= 0 && std::isfinite(live) ? live : 0;
}

double PlaybackProgress::fraction() const
{
    if (m_held)
        return *m_held;
    const std::optional<double> d = duration();
    // A live position past the end, such as 205 s of 200 s, gives 1.025 and is clamped to 1.
    return d ? clampFraction(shownPosition() / *d) : 0;
}

QString PlaybackProgress::elapsedText() const
{
    return Format::asPlaybackTime(shownPosition());
}

QString PlaybackProgress::remainingText() const
{
    const double remaining = std::max(duration().value_or(0) - shownPosition(), 0.0);
    return QStringLiteral("\u2212") + Format::asPlaybackTime(remaining);
}

double PlaybackProgress::tickInterval() const
{
    return m_music && m_music->isPlaying() ? 0.5 : 60.0;
}

void PlaybackProgress::drag(double fraction)
{
    // A new drag keeps its value shown: the clearing of an earlier release is dropped.
    m_clear.cancel();
    m_held = clampFraction(fraction);
    Q_EMIT changed();
}

void PlaybackProgress::release(double fraction)
{
    m_held = clampFraction(fraction);
    // A duration exists only while m_music is set, so the pointer needs no test of its own.
    if (const std::optional<double> d = duration())
        m_music->seek(*m_held * *d);
    m_clear = m_scheduler.after(kHoldSeconds, [this] {
        m_held.reset();
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

void PlaybackProgress::refresh()
{
    Q_EMIT changed();
}

void PlaybackProgress::takeFeatures(FeatureRegistry &features)
{
    setMusic(features.get<MusicManager>());
}
