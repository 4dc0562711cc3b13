/*
 * Makes LucideIcon available to QML as a type in Halyn 1.0.
 */
#include "DesignQml.h"

#include "LucideIcon.h"

#include <QQmlEngine>

void registerDesignQmlTypes()
{
    qmlRegisterType<LucideIcon>("Halyn", 1, 0, "LucideIcon");
}
