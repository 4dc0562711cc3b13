#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The broad kinds of use the screen-time views sum the day by. Worked out from an application's
// id each time, never stored or chosen.
enum class UsageCategory { development, browsing, communication, productivity, utilities, other };

namespace UsageCategories {
// Every case, in the order ties are broken by.
const QList<UsageCategory> &allCases();
// Keywords inside the lower-cased id decide first (table by table); where none is found, the
// desktop entry's freedesktop Categories decide; else other.
UsageCategory of(const QString &bundleID, const QStringList &desktopCategories = {});
// The display name: "Development" … "Other" (untranslated: it is also the raw value).
QString rawValue(UsageCategory category);
// Exact, case-sensitive raw value; none for any other text.
std::optional<UsageCategory> fromRawValue(const QString &text);
// The translated name the views show.
QString displayName(UsageCategory category);
QColor color(UsageCategory category);
}
