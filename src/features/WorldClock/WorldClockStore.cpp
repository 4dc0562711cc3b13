#include "WorldClockStore.h"

#include <QQmlEngine>

WorldClockStore &WorldClockStore::shared()
{
    static WorldClockStore *instance = new WorldClockStore;
    return *instance;
}

WorldClockStore *WorldClockStore::create(QQmlEngine *, QJSEngine *)
{
    WorldClockStore *store = &shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}
