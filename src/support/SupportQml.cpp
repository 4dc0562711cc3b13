#include "SupportQml.h"

#include "SettingsStore.h"

#include <QQmlEngine>

void registerSupportQmlTypes()
{
    qmlRegisterUncreatableType<SettingsStore>("Halyn", 1, 0, "SettingsStore",
                                              QStringLiteral("the application hands its settings store to the views"));
}
