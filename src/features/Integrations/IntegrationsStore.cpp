#include "IntegrationsStore.h"

#include <QQmlEngine>

IntegrationsStore &IntegrationsStore::shared()
{
    static IntegrationsStore *instance = new IntegrationsStore;
    return *instance;
}

IntegrationsStore *IntegrationsStore::create(QQmlEngine *, QJSEngine *)
{
    IntegrationsStore *store = &shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}
