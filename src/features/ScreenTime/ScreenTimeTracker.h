#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqml.h>

// The per-application usage tracker. Until the tracker is wired in, start() only marks it
// started: nothing is observed and no usage is recorded.
class ScreenTimeTracker : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool isStarted READ isStarted NOTIFY isStartedChanged)
public:
    explicit ScreenTimeTracker(QObject *parent = nullptr) : QObject(parent) {}

    // Keeps running across sleep; later calls do nothing.
    void start() override;
    bool isStarted() const { return m_started; }

Q_SIGNALS:
    void isStartedChanged();

private:
    bool m_started = false;
};

// The views' ScreenTimeTracker: the engine's installed one (QML would otherwise build its own).
struct ScreenTimeTrackerQml {
    Q_GADGET
    QML_FOREIGN(ScreenTimeTracker)
    QML_NAMED_ELEMENT(ScreenTimeTracker)
    QML_SINGLETON

public:
    static ScreenTimeTracker *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<ScreenTimeTracker>(engine); }
};
