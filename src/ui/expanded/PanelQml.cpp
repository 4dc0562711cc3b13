#include "PanelQml.h"

#include "ExpandedPanel.h"
#include "UpdateChecker.h"

#include <QQmlEngine>

void registerPanelQmlTypes()
{
    qmlRegisterType<ExpandedPanel>("Halyn", 1, 0, "ExpandedPanel");
    qmlRegisterUncreatableType<UpdateChecker>("Halyn", 1, 0, "UpdateChecker",
                                              QStringLiteral("The app owns the update checker"));
}
