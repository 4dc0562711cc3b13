#pragma once

#include "KeyedListModel.h"
#include "TakesFeatures.h"
#include "WorldClockRow.h"
#include "WorldClockStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The world-clock list as the module shows it at one moment: one row per stored zone (a zone
// stored twice shows once; removing it drops both), keyed by the zone id, so a row's hover
// lives on while others come and go. The view makes one per visit and moves `time` on its
// timeline; a zone added while the list shows is told by `rowAdded`, so the view scrolls to
// it. Main thread only.
class WorldClockRows : public QObject, public TakesFeatures<WorldClockRows> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(WorldClockStore *store READ store NOTIFY storeChanged)
    // Seconds since 2001-01-01 UTC (a FrameTimeline's time).
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)
    // Roles: zoneId, city, sub, time, removable, hourAngle, minuteAngle, day.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)

public:
    explicit WorldClockRows(QObject *parent = nullptr);
    WorldClockStore *store() const { return m_store; }
    void takeFeatures(FeatureRegistry &features);
    void setStore(WorldClockStore *store);
    double time() const { return m_time; }
    void setTime(double time);
    KeyedListModel *rows() const { return m_rows; }
    const QList<WorldClockRow> &items() const { return m_rows->items(); }

    // A row's remove button: the home row has none.
    Q_INVOKABLE void remove(const QString &zoneId);

    static QDateTime moment(double time);

Q_SIGNALS:
    void storeChanged();
    void timeChanged();
    // A zone that was not listed is now, at this row (the last one when several came at once).
    void rowAdded(int row);

private:
    void rebuild();

    QPointer<WorldClockStore> m_store;
    double m_time = 0;
    // Rows have been made for this store: a zone new after that was added, not first shown.
    bool m_listed = false;
    KeyedList<WorldClockRow> *m_rows;
    QMetaObject::Connection m_storeConnection;
};
