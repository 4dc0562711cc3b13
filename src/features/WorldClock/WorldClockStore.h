#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

// The process-wide world-clock list; holds no clocks until the world-clock feature is wired in.
class WorldClockStore : public QObject {
    Q_OBJECT
public:
    static WorldClockStore &shared();
    static WorldClockStore *create(QQmlEngine *, QJSEngine *);

private:
    WorldClockStore() = default;
};
