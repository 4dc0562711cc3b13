#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class LiveActivityCoordinator;

// The countdown and focus timer. Until the timer feature is wired in, no timer ever runs and
// nothing is posted to the notch.
class TimerManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TimerManager(LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~TimerManager() override;
    static TimerManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<TimerManager>(engine); }

private:
    LiveActivityCoordinator *m_coordinator;
};
