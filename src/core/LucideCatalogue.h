#pragma once

#include "Lucide.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The icon catalogue for views, "Lucide" in QML: one constant path list per member
// (`LucideIcon { paths: Lucide.gear }`), and `names`, every member in alphabetical order.
class LucideCatalogue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Lucide)
    QML_SINGLETON
    Q_PROPERTY(QStringList names READ names CONSTANT)
#define HALYN_LUCIDE_PROPERTY(name, ...) Q_PROPERTY(QStringList name READ name CONSTANT)
    HALYN_LUCIDE_MEMBERS(HALYN_LUCIDE_PROPERTY)
#undef HALYN_LUCIDE_PROPERTY

public:
    using QObject::QObject;

    QStringList names() const;
#define HALYN_LUCIDE_GETTER(name, ...)                                                                                 \
    QStringList name() const                                                                                           \
    {                                                                                                                  \
        return Lucide::name();                                                                                         \
    }
    HALYN_LUCIDE_MEMBERS(HALYN_LUCIDE_GETTER)
#undef HALYN_LUCIDE_GETTER
};
