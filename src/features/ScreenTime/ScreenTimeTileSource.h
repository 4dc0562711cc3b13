#pragma once

#include "ScreenTimeTracker.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The dashboard's screen-time tile (screentime/ScreenTimeTile.qml): today's total and the most
// used application.
class ScreenTimeTileSource : public QObject, public TakesFeatures<ScreenTimeTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ScreenTimeTracker *tracker READ tracker NOTIFY trackerChanged)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // "Most: <name>", or "No usage yet today".
    Q_PROPERTY(QString most READ most NOTIFY changed)
public:
    explicit ScreenTimeTileSource(QObject *parent = nullptr) : QObject(parent) {}
    ScreenTimeTracker *tracker() const { return m_tracker; }
    void takeFeatures(FeatureRegistry &features);
    void setTracker(ScreenTimeTracker *tracker);
    bool hasUsage() const;
    QString total() const;
    QString most() const;

    // Usage time: "0m", "59m", "1h 0m", "1h 30m". Not finite or negative counts as 0.
    static QString duration(double seconds);
Q_SIGNALS:
    void trackerChanged();
    void changed();

private:
    QPointer<ScreenTimeTracker> m_tracker;
};
