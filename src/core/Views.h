#pragma once

#include <QString>
#include <QUrl>

// Where C++ names a QML view: the file "<folder>/<name>.qml" under src/ui, compiled into the
// Halyn.Ui module. Call it with literal names: the ViewNames test reads every call in src/ and
// fails on a name with no file (or with two), so a renamed view cannot go unnoticed.
namespace Views {
QUrl url(const QString &folder, const QString &name);
}
