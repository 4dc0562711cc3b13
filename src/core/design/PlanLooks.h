#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

// The Plan views' shared colours: the accent of a note category or reminder list, the green
// fill of done things and the dark ink drawn on it. The meetings views use them too.

// One of five accents, chosen by a fixed hash of the text's UTF-8 bytes (no trimming, no case
// folding), so a category keeps its colour across launches and machines.
QColor noteAccent(const QString &category);
// The palette index 0…4 noteAccent picks.
int noteAccentIndex(const QString &category);
// The index for a hash value: its magnitude modulo 5, defined for every 64-bit value.
int noteAccentIndexForHash(std::int64_t h);
// Top-to-bottom #56E06D → #3CC457 over whatever it fills (object bounding mode).
const QLinearGradient &halynGreenGradient();
// #06210F, for text and glyphs on the green gradient.
const QColor &halynGreenInk();

// The same for QML ("PlanLooks.noteAccent(name)", "PlanLooks.greenTop", …).
class PlanLooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor greenTop READ greenTop CONSTANT)
    Q_PROPERTY(QColor greenBottom READ greenBottom CONSTANT)
    Q_PROPERTY(QColor greenInk READ greenInk CONSTANT)
public:
    using QObject::QObject;

    static QColor greenTop();
    static QColor greenBottom();
    static QColor greenInk() { return halynGreenInk(); }
    Q_INVOKABLE QColor noteAccent(const QString &category) const { return ::noteAccent(category); }
};
