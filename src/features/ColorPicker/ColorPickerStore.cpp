#include "ColorPickerStore.h"

#include <QQmlEngine>

ColorPickerStore &ColorPickerStore::shared()
{
    static ColorPickerStore *instance = new ColorPickerStore;
    return *instance;
}

ColorPickerStore *ColorPickerStore::create(QQmlEngine *, QJSEngine *)
{
    ColorPickerStore *store = &shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}
