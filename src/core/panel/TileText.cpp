/*
 * Turns raw tile values into what is drawn: a load bar's number, colour and fill, the text for
 * left-out entries, safe whole numbers and trimmed lines. The QML class is a thin layer that
 * converts a QVariant and calls the same functions, so both sides follow one set of rules.
 */
#include "TileText.h"

#include "DS.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
bool isSpaceOrTab(QChar c)
{
    // The category also covers the no-break space, while line feeds and carriage returns are
    // control characters and do not match.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

TileText::StatBar statBarOf(const QVariant &value)
{
    // Undefined and null mean no value. Something present that does not convert to a number
    // becomes 0 and still counts as a value.
    return TileText::statBar(value.isValid() && !value.isNull() ? std::optional(value.toDouble()) : std::nullopt);
}
}

double TileText::StatBar::fillWidth(double width) const
{
    if (!hasValue)
        return 0;
    const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    // The minimum of 3 wins over the bar's own width, so a bar 0 wide still gets a fill of 3.
    return std::max(w * fraction, 3.0);
}

TileText::StatBar TileText::statBar(std::optional<double> value)
{
    StatBar bar;
    bar.hasValue = value.has_value();
    // Checked before the clamp, which would let NaN through. Infinity also becomes 0 rather than a
    // full bar.
    const double v = value && std::isfinite(*value) ? *value : 0;
    bar.fraction = std::clamp(v, 0.0, 1.0);
    const double p = bar.fraction * 100;
    bar.number = bar.hasValue ? QString::number(qint64(std::round(p))) : QStringLiteral("—");
    // The level uses the unrounded percentage: 0.546 shows "55" but is still ok, and exactly 80 is
    // already high.
    bar.load = p < 55 ? StatBar::Load::ok : p < 80 ? StatBar::Load::warn : StatBar::Load::high;
    return bar;
}

QColor TileText::loadColor(StatBar::Load load)
{
    switch (load) {
    case StatBar::Load::ok:
        return DS::Load::ok();
    case StatBar::Load::warn:
        return DS::Load::warn();
    case StatBar::Load::high:
        break;
    }
    return DS::Load::high();
}

QString TileText::moreText(int total, int shown)
{
    return total > shown ? QCoreApplication::translate("TileText", "+%1 more").arg(total - shown) : QString();
}

qint64 TileText::wholePart(double value, double limit)
{
    if (!std::isfinite(value))
        return 0;
    // The cast drops the fraction towards zero, so -2.7 gives -2. The limit must not be negative
    // and must itself fit a qint64.
    return qint64(std::clamp(value, -limit, limit));
}

QString TileText::trimSpaces(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    // Stopping at begin keeps text made up only of blanks from running past the start; it yields
    // an empty string.
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QVariantMap TileTextQml::statBar(const QVariant &value) const
{
    const auto bar = statBarOf(value);
    return {{QStringLiteral("number"), bar.number},
            {QStringLiteral("color"), TileText::loadColor(bar.load)},
            {QStringLiteral("hasValue"), bar.hasValue},
            {QStringLiteral("fraction"), bar.fraction}};
}

double TileTextQml::statFill(const QVariant &value, double width) const
{
    return statBarOf(value).fillWidth(width);
}

QString TileTextQml::moreText(int total, int shown) const
{
    return TileText::moreText(total, shown);
}
