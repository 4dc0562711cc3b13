#include "NotchStateQml.h"

#include "LiveActivityCoordinator.h"
#include "NotchViewModel.h"

#include <QQmlEngine>

void registerNotchStateQmlTypes()
{
    const char *uri = "Halyn";
    const QString reason = QStringLiteral("handed to the views by the notch controller");
    qmlRegisterUncreatableType<NotchViewModel>(uri, 1, 0, "NotchViewModel", reason);
    qmlRegisterUncreatableType<LiveActivityCoordinator>(uri, 1, 0, "LiveActivityCoordinator", reason);
}
