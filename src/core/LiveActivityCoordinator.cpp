/*
 * Keeps the list of notices, picks the one to show and steps through them on a timer. upsert,
 * flash and remove each build a changed copy of the list and hand it to publish, which stores it,
 * emits the signals and, when the count changed, goes back to index 0 and restarts or stops the
 * rotation. The index counts places in the priority-sorted list, not in posting order, so
 * current() sorts before it looks up.
 */
#include "LiveActivityCoordinator.h"

#include "FeatureRegistry.h"

#include <algorithm>

LiveActivityCoordinator::LiveActivityCoordinator(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler)
{}

LiveActivityCoordinator::~LiveActivityCoordinator() = default;

void LiveActivityCoordinator::upsert(const LiveActivity &activity)
{
    QList<LiveActivity> next = m_activities;
    auto it = std::find_if(next.begin(), next.end(), [&](const LiveActivity &a) { return a.id == activity.id; });
    if (it != next.end())
        *it = activity;
    else
        next.append(activity);
    publish(std::move(next));
}

void LiveActivityCoordinator::flash(const LiveActivity &activity, double seconds)
{
    upsert(activity);
    // Copied because the expiry callback runs later, when the caller's `activity` may be gone.
    const QString id = activity.id;
    // Assigning replaces (and so cancels) an earlier countdown for the id.
    m_expiry[id] = m_scheduler.after(seconds, [this, id] { remove(id); });
}

void LiveActivityCoordinator::remove(const QString &id)
{
    // Erasing the handle cancels a pending expiry; when the expiry itself is running, its
    // handle is already spent and erasing it is harmless.
    m_expiry.erase(id);
    QList<LiveActivity> next = m_activities;
    next.removeIf([&](const LiveActivity &a) { return a.id == id; });
    publish(std::move(next));
}

bool LiveActivityCoordinator::hasPendingExpiry(const QString &id) const
{
    auto it = m_expiry.find(id);
    return it != m_expiry.end() && it->second.isActive();
}

QList<LiveActivity> LiveActivityCoordinator::sortedActivities() const
{
    QList<LiveActivity> sorted = m_activities;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LiveActivity &a, const LiveActivity &b) { return a.priority > b.priority; });
    return sorted;
}

std::optional<LiveActivity> LiveActivityCoordinator::current() const
{
    if (m_activities.isEmpty())
        return std::nullopt;
    const QList<LiveActivity> sorted = sortedActivities();
    // The modulo covers the moment in publish when the list has shrunk but the index is not yet
    // reset: a listener to activitiesChanged that asks with index 2 and two activities left gets 2
    // % 2 = 0, the first.
    return sorted.at(m_rotationIndex % sorted.size());
}

QVariantMap LiveActivityCoordinator::currentProperties() const
{
    const std::optional<LiveActivity> activity = current();
    if (!activity)
        return {};
    return {
        {QStringLiteral("id"), activity->id},
        {QStringLiteral("priority"), activity->priority},
        {QStringLiteral("wingWidth"), activity->wingWidth},
        {QStringLiteral("leadingSource"), activity->leading.source},
        {QStringLiteral("leadingProperties"), activity->leading.properties},
        {QStringLiteral("trailingSource"), activity->trailing.source},
        {QStringLiteral("trailingProperties"), activity->trailing.properties},
        {QStringLiteral("hasTapAction"), bool(activity->onTap)},
    };
}

bool LiveActivityCoordinator::tapCurrent(const std::function<void()> &openPanel)
{
    // A copy, so the action outlives its list entry if running it replaces or removes the
    // activity.
    const std::optional<LiveActivity> activity = current();
    if (!activity || !activity->onTap)
        return false;
    activity->onTap(openPanel);
    return true;
}

void LiveActivityCoordinator::publish(QList<LiveActivity> activities)
{
    const qsizetype previousCount = m_activities.size();
    m_activities = std::move(activities);
    Q_EMIT activitiesChanged();
    // With an equal count the index and the timer are left alone, so a notice that is updated
    // often does not hold up the rotation.
    if (m_activities.size() != previousCount) {
        setRotationIndex(0);
        retuneRotation();
    }
    Q_EMIT currentChanged();
}

void LiveActivityCoordinator::setRotationIndex(int index)
{
    m_rotationIndex = index;
    Q_EMIT rotationIndexChanged();
}

void LiveActivityCoordinator::retuneRotation()
{
    m_rotationTimer.cancel();
    if (m_activities.size() < 2)
        return;
    m_rotationTimer = m_scheduler.every(rotationInterval, [this] {
        // Three activities give 0, 1, 2, 0; the floor of 1 keeps the divisor from being zero.
        setRotationIndex((m_rotationIndex + 1) % std::max(count(), 1));
        Q_EMIT currentChanged();
    });
}

LiveActivityCoordinator *LiveActivityCoordinator::create(QQmlEngine *engine, QJSEngine *)
{
    return FeatureRegistry::singleton<LiveActivityCoordinator>(engine);
}
