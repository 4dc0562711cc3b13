/*
 * Makes ExpandedPanel creatable from QML as a type of Halyn 1.0.
 */
#include "PanelQml.h"

#include "ExpandedPanel.h"

#include <QQmlEngine>

void registerPanelQmlTypes()
{
    qmlRegisterType<ExpandedPanel>("Halyn", 1, 0, "ExpandedPanel");

}
