#include "AudioSwitcherStore.h"

#include <QQmlEngine>

AudioSwitcherStore &AudioSwitcherStore::shared()
{
    static AudioSwitcherStore *instance = new AudioSwitcherStore;
    return *instance;
}

AudioSwitcherStore *AudioSwitcherStore::create(QQmlEngine *, QJSEngine *)
{
    AudioSwitcherStore *store = &shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}
