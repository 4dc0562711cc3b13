#pragma once

#include "LiveActivity.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <map>
#include <optional>

// The one list of live activities of the process. Features post to it; the closed notch of
// every panel shows its current activity. With two or more, the current one rotates every 4 s
// in priority order (equal priorities in posting order); any change in their number shows the
// highest one again.
class LiveActivityCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY activitiesChanged)
    Q_PROPERTY(int rotationIndex READ rotationIndex NOTIFY rotationIndexChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    // The current activity for QML: id, priority, wingWidth, leadingSource, leadingProperties,
    // trailingSource, trailingProperties and hasTapAction; empty when there is none.
    Q_PROPERTY(QVariantMap current READ currentProperties NOTIFY currentChanged)

public:
    // One coordinator for every panel: views use it by type.
    static LiveActivityCoordinator *create(QQmlEngine *engine, QJSEngine *);

    static constexpr double rotationInterval = 4.0;

    explicit LiveActivityCoordinator(Scheduler &scheduler, QObject *parent = nullptr);
    ~LiveActivityCoordinator() override;

    // Adds, or replaces the first activity with the same id in place; it stays until removed.
    // A pending flash expiry of that id is kept: it still removes the activity.
    void upsert(const LiveActivity &activity);
    // Upserts and removes the activity `seconds` later; flashing it again restarts the countdown.
    void flash(const LiveActivity &activity, double seconds);
    // Removes the activity and its pending expiry; harmless for an unknown id.
    Q_INVOKABLE void remove(const QString &id);

    // In posting order (a replaced activity keeps its place).
    const QList<LiveActivity> &activities() const { return m_activities; }
    // Highest priority first; a stable sort, so equal priorities keep posting order.
    QList<LiveActivity> sortedActivities() const;
    std::optional<LiveActivity> current() const;
    int rotationIndex() const { return m_rotationIndex; }
    int count() const { return int(m_activities.size()); }
    bool hasCurrent() const { return !m_activities.isEmpty(); }
    bool hasPendingExpiry(const QString &id) const;

    // Runs the current activity's tap action, handing it `openPanel` for when it cannot do what
    // it offers; false when there is none (the caller opens the panel).
    bool tapCurrent(const std::function<void()> &openPanel = {});

Q_SIGNALS:
    // Sent on every publication of the list, also when nothing changed.
    void activitiesChanged();
    // Sent on every assignment of the index, also when it stays 0.
    void rotationIndexChanged();
    void currentChanged();

private:
    QVariantMap currentProperties() const;
    void publish(QList<LiveActivity> activities);
    void setRotationIndex(int index);
    void retuneRotation();

    Scheduler &m_scheduler;
    QList<LiveActivity> m_activities;
    std::map<QString, TaskHandle> m_expiry;
    int m_rotationIndex = 0;
    TaskHandle m_rotationTimer;
};
