#include "OnDeviceTranslation.h"

#include <QStandardPaths>
#include <QString>

bool OnDeviceTranslation::isAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty();
}
