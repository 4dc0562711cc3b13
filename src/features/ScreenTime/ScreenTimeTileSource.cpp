/*
 * Gives the dashboard tile its texts from the tracker it follows, and copes with having none. The
 * tracker's todayChanged is passed on as changed, which makes the view read the texts again.
 */
#include "ScreenTimeTileSource.h"

#include "panel/TileSource.h"
#include "panel/TileText.h"

#include <algorithm>

QString ScreenTimeTileSource::duration(double seconds)
{
    const qint64 minutes = std::max<qint64>(TileText::wholePart(seconds / 60, 1e15), 0);
    if (minutes > 59)
        return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1m").arg(minutes);
}

void ScreenTimeTileSource::takeFeatures(FeatureRegistry &features)
{
    setTracker(features.get<ScreenTimeTracker>());
}

void ScreenTimeTileSource::setTracker(ScreenTimeTracker *tracker)
{
    if (TileSource::follow(this, m_tracker, tracker, [this](ScreenTimeTracker *t) {
            connect(t, &ScreenTimeTracker::todayChanged, this, &ScreenTimeTileSource::changed);
        })) {
        // A new tracker changes the texts as well, before it has sent any todayChanged, so both
        // signals go out.
        emit trackerChanged();
        emit changed();
    }
}

bool ScreenTimeTileSource::hasUsage() const
{
    return m_tracker && !m_tracker->today().isEmpty();
}

QString ScreenTimeTileSource::total() const
{
    return duration(m_tracker ? m_tracker->totalSeconds() : 0);
}

QString ScreenTimeTileSource::most() const
{
    if (!hasUsage())
        return tr("No usage yet today");
    // today() is sorted largest first, and hasUsage has ruled out an empty list, so first() is the
    // most used.
    return tr("Most: %1").arg(m_tracker->today().first().name);
}
