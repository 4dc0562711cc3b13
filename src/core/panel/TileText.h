#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What several dashboard tiles show alike, whatever feature they belong to. Pure; the rules only
// one tile uses live with that tile's feature.
namespace TileText {

// A load row (the system tile, through DashboardStatBar).
struct StatBar {
    enum class Load { ok, warn, high };
    // 0…1, the clamped value (0 without one, or for a value that is not a number).
    double fraction = 0;
    bool hasValue = false;
    // "—" without a value, else round(fraction × 100) half away from zero.
    QString number;
    Load load = Load::ok;
    // The fill's width in a bar `width` wide: at least 3 with a value, none without.
    double fillWidth(double width) const;
};
StatBar statBar(std::optional<double> value);
QColor loadColor(StatBar::Load load);

// "+2 more" after `shown` of `total` entries; empty when nothing is left out.
QString moreText(int total, int shown);

// A double truncated to an integer: what is not finite is 0, the rest is clamped to ±`limit`
// first (a cast out of range is undefined).
qint64 wholePart(double value, double limit);
// Trims spaces and tabs only: a line's other white space (a carriage return) stays.
QString trimSpaces(const QString &text);

}

// The shared rules for the tiles' QML.
class TileTextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TileText)
    QML_SINGLETON
public:
    explicit TileTextQml(QObject *parent = nullptr) : QObject(parent) {}
    // {number, color, hasValue, fraction} of a load value (undefined: none).
    Q_INVOKABLE QVariantMap statBar(const QVariant &value) const;
    Q_INVOKABLE double statFill(const QVariant &value, double width) const;
    Q_INVOKABLE QString moreText(int total, int shown) const;
};
