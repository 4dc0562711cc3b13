/*
 * The fixed table of Settings categories is built here once and then read by everyone. The first
 * call to all() builds it, and later calls hand out the same list by reference. info() looks a
 * category up by position, while fromRaw() searches by text, so the order of the rows is part of
 * the contract and not just their order on screen.
 */
#include "SettingsCategory.h"

#include <QCoreApplication>

namespace {
QColor tone(int r, int g, int b)
{
    return QColor::fromRgb(r, g, b);
}

QList<SettingsCategoryInfo> build()
{
    // Runs while the table is being built, so the titles stay in the language in force at the
    // first call to all().
    const auto tr = [](const char *text) { return QCoreApplication::translate("SettingsCategory", text); };
    // Rows must follow the order of the SettingsCategory enum, because info() uses the enum's
    // number as an index: Tools is 3 and so has to be the fourth row.
    return {
        {SettingsCategory::General,
         QStringLiteral("general"),
         tr("General"),
         tr("Login, open, keep awake"),
         {QStringLiteral("M4 21v-7"), QStringLiteral("M4 10V3"), QStringLiteral("M12 21v-9"), QStringLiteral("M12 8V3"),
          QStringLiteral("M20 21v-5"), QStringLiteral("M20 12V3"), QStringLiteral("M1 14h6"), QStringLiteral("M9 8h6"),
          QStringLiteral("M17 16h6")},
         tone(120, 170, 235)},
        {SettingsCategory::Display,
         QStringLiteral("display"),
         tr("Notch & Display"),
         tr("Notch look & external screens"),
         {QStringLiteral("M3 5h18a1 1 0 0 1 1 1v9H2V6a1 1 0 0 1 1-1z"), QStringLiteral("M1 18h22")},
         tone(180, 130, 235)},
        {SettingsCategory::Integrations,
         QStringLiteral("integrations"),
         tr("Integrations"),
         tr("Your LLM key · GitHub token"),
         {QStringLiteral("M12.5 8a4.5 4.5 0 1 0-3.5 7.4L3 21l2 2 2-2 2 2 2-2 1.6-1.6A4.5 4.5 0 0 0 12.5 8z")},
         tone(180, 130, 235)},
        {SettingsCategory::Tools,
         QStringLiteral("tools"),
         tr("Tools & Capture"),
         tr("Snapping, shelf, clipboard"),
         {QStringLiteral("M6 9a3 3 0 1 0 0-6 3 3 0 0 0 0 6z"), QStringLiteral("M6 21a3 3 0 1 0 0-6 3 3 0 0 0 0 6z"),
          QStringLiteral("M20 4L8.12 15.88"), QStringLiteral("M14.47 14.48L20 20"), QStringLiteral("M8.12 8.12L12 12")},
         tone(77, 217, 150)},
        {SettingsCategory::WhatsNew,
         QStringLiteral("whatsNew"),
         tr("What's New"),
         tr("Release notes, version by version"),
         {QStringLiteral("M3 8h18v4H3z"), QStringLiteral("M12 8v13"),
          QStringLiteral("M19 12v7a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2v-7"),
          QStringLiteral("M7.5 8a2.5 2.5 0 0 1 0-5A4.8 8 0 0 1 12 8a4.8 8 0 0 1 4.5-5 2.5 2.5 0 0 1 0 5")},
         tone(120, 170, 235)},
    };
}
}

const QList<SettingsCategoryInfo> &SettingsCategories::all()
{
    // A local static waits for the first call, so translators installed before then are used for
    // the texts.
    static const QList<SettingsCategoryInfo> categories = build();
    return categories;
}

const SettingsCategoryInfo &SettingsCategories::info(SettingsCategory category)
{
    return all().at(qsizetype(category));
}

std::optional<SettingsCategory> SettingsCategories::fromRaw(const QString &raw)
{
    // An exact, case-sensitive match: "tools" finds Tools, "Tools" finds nothing.
    for (const SettingsCategoryInfo &info : all())
        if (info.rawValue == raw)
            return info.category;
    return std::nullopt;
}

QStringList SettingsCategories::chevronRight()
{
    return {QStringLiteral("M9 18l6-6-6-6")};
}

QStringList SettingsCategories::chevronLeft()
{
    return {QStringLiteral("M15 18l-6-6 6-6")};
}
