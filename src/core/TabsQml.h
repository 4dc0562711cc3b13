#pragma once

#include "NotchTab.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Views hold tabs and hubs as ints, named by NotchTab.h's enums ("Tab.NowPlaying", "Hub.Media");
// these two singletons, "Tabs" and "Hubs" in QML, answer what NotchTab.h answers in C++.
class NotchTabs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Tabs)
    QML_SINGLETON
    Q_PROPERTY(QList<int> all READ all CONSTANT)

public:
    using QObject::QObject;

    QList<int> all() const;
    Q_INVOKABLE QString label(int tab) const;
    Q_INVOKABLE QStringList glyph(int tab) const;
    Q_INVOKABLE int hub(int tab) const;
};

class ModuleHubs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Hubs)
    QML_SINGLETON
    Q_PROPERTY(QList<int> all READ all CONSTANT)

public:
    using QObject::QObject;

    QList<int> all() const;
    Q_INVOKABLE QString label(int hub) const;
    Q_INVOKABLE QList<int> modules(int hub) const;
    Q_INVOKABLE QStringList glyph(int hub) const;
    Q_INVOKABLE int containing(int tab) const;
};
