/*
 * Builds a view's qrc URL; an empty folder or name gives an empty URL.
 */
#include "Views.h"

QUrl Views::url(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    return QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/%1/%2.qml").arg(folder, name));
}
