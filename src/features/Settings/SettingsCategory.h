#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Settings panel's categories, in list order. QML sees them as `SettingsCategory.General` …
namespace SettingsCategoryEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsCategory)
enum class SettingsCategory { General, Display, Integrations, Tools, WhatsNew };
Q_ENUM_NS(SettingsCategory)
}
using SettingsCategory = SettingsCategoryEnum::SettingsCategory;

// What the list row of one category shows. Built once; the raw value is the row's identity and
// is never stored.
struct SettingsCategoryInfo {
    SettingsCategory category;
    QString rawValue;
    QString title;
    QString subtitle;
    QStringList icon;
    QColor tone;
};

namespace SettingsCategories {
// Every category in list order.
const QList<SettingsCategoryInfo> &all();
const SettingsCategoryInfo &info(SettingsCategory category);
// Nothing for a text that is no raw value.
std::optional<SettingsCategory> fromRaw(const QString &raw);
// The list's and the detail header's chevrons.
QStringList chevronRight();
QStringList chevronLeft();
}
