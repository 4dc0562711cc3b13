/*
 * Sorts an application into one broad kind of use and gives that kind its stored text, its shown
 * name and its colour. Sorting walks two ordered tables: keywords looked for inside the
 * lower-cased id, then freedesktop category names looked up in the desktop entry's list. The first
 * hit ends the search, so the order of rows is part of the result, and an application neither
 * table knows becomes other. The remaining functions are plain switches over the enum and keep no
 * state; the tables and the case list are built on first use and then shared.
 */
#include "UsageCategory.h"

#include <QCoreApplication>
#include <array>

namespace {
// One row of a lookup table: a hit on any of the keywords yields the category. A category may have
// several rows, as browsing has in the desktop table.
struct Table {
    UsageCategory category;
    QStringList keywords;
};

// Rows are tried from the top, so an id that holds keywords of two rows takes the upper one.
// Keywords must be lower case, since they are looked for in a lower-cased id, and must not be
// empty, since an empty text is found in every id. The array size has to grow with the rows.
const std::array<Table, 5> &keywordTables()
{
    // "arc" (browsing) already matches every id holding "archiveutility"; the utilities keyword
    // stays so the table reads as the list of utilities it is.
    static const std::array<Table, 5> tables{{
        {UsageCategory::development,
         {"xcode", "vscode", "cursor", "terminal", "iterm", "ghostty", "sublime", "jetbrains", "intellij", "nova",
          "zed", "warp", "fork", "tower", "githubdesktop"}},
        {UsageCategory::browsing,
         {"safari", "chrome", "firefox", "arc", "brave", "edge", "zenbrowser", "orion", "vivaldi"}},
        {UsageCategory::communication,
         {"mail", "messages", "mobilesms", "imessage", "slack", "discord", "zoom", "teams", "telegram", "whatsapp",
          "webex", "facetime"}},
        {UsageCategory::productivity,
         {"notion", "obsidian", "notes", "reminders", "calendar", "things", "todoist", "craft", "bear", "pages",
          "numbers", "keynote", "office", "word", "excel", "linear", "figma"}},
        {UsageCategory::utilities,
         {"finder", "systempreferences", "systemsettings", "activitymonitor", "console", "diskutility",
          "archiveutility", "preview"}},
    }};
    return tables;
}

// The freedesktop main and additional categories that say which kind of use an application
// serves, in the order of the cases. A bare "Network" (a browser without "WebBrowser") comes
// last so a mail or chat program's own category wins over it.
const std::array<Table, 6> &desktopTables()
{
    // These names are compared whole and with their case, unlike the id keywords, so they must be
    // spelled just as the freedesktop menu standard spells them.
    static const std::array<Table, 6> tables{{
        {UsageCategory::development,
         {"Development", "IDE", "GUIDesigner", "Debugger", "RevisionControl", "TerminalEmulator", "WebDevelopment"}},
        {UsageCategory::browsing, {"WebBrowser"}},
        {UsageCategory::communication,
         {"Email", "Chat", "InstantMessaging", "IRCClient", "VideoConference", "Telephony", "Feed", "News"}},
        {UsageCategory::productivity,
         {"Office", "Calendar", "ContactManagement", "ProjectManagement", "WordProcessor", "Spreadsheet",
          "Presentation", "Publishing", "Graphics", "TextEditor", "Documentation", "Education", "Dictionary"}},
        {UsageCategory::utilities,
         {"Utility", "System", "Settings", "FileManager", "FileTools", "Monitor", "Archiving", "Compression",
          "PackageManager", "Accessibility", "HardwareSettings", "DesktopSettings"}},
        {UsageCategory::browsing, {"Network"}},
    }};
    return tables;
}
}

const QList<UsageCategory> &UsageCategories::allCases()
{
    // fromRawValue searches this list, so a new category missing here could not be read back from
    // its raw value.
    static const QList<UsageCategory> cases{UsageCategory::development,   UsageCategory::browsing,
                                            UsageCategory::communication, UsageCategory::productivity,
                                            UsageCategory::utilities,     UsageCategory::other};
    return cases;
}

// An id such as "com.example.Slack" is lowered, finds "slack" in the third row and returns
// communication without a look at the desktop categories. An id without any keyword and with the
// categories Network and Email also gives communication, because the Email row stands above the
// Network one.
UsageCategory UsageCategories::of(const QString &bundleID, const QStringList &desktopCategories)
{
    const QString lowered = bundleID.toLower();
    for (const Table &table : keywordTables()) {
        for (const QString &keyword : table.keywords) {
            // This is a substring test, so a short keyword also hits inside longer words; check a
            // new one against ids that belong to lower rows.
            if (lowered.contains(keyword))
                return table.category;
        }
    }
    for (const Table &table : desktopTables()) {
        for (const QString &name : table.keywords) {
            if (desktopCategories.contains(name))
                return table.category;
        }
    }
    return UsageCategory::other;
}

// These texts must stay distinct and untranslated, because fromRawValue finds a category by
// comparing against them.
QString UsageCategories::rawValue(UsageCategory category)
{
    switch (category) {
    case UsageCategory::development:
        return QStringLiteral("Development");
    case UsageCategory::browsing:
        return QStringLiteral("Browsing");
    case UsageCategory::communication:
        return QStringLiteral("Communication");
    case UsageCategory::productivity:
        return QStringLiteral("Productivity");
    case UsageCategory::utilities:
        return QStringLiteral("Utilities");
    case UsageCategory::other:
        return QStringLiteral("Other");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new case is not handled.
    return {};
}

std::optional<UsageCategory> UsageCategories::fromRawValue(const QString &text)
{
    for (UsageCategory category : allCases()) {
        if (rawValue(category) == text)
            return category;
    }
    return std::nullopt;
}

// The names are looked up on every call, so a translator installed later takes effect at the next
// call. The literals stand inside the translate calls so that Qt's lupdate can collect them.
QString UsageCategories::displayName(UsageCategory category)
{
    switch (category) {
    case UsageCategory::development:
        return QCoreApplication::translate("UsageCategory", "Development");
    case UsageCategory::browsing:
        return QCoreApplication::translate("UsageCategory", "Browsing");
    case UsageCategory::communication:
        return QCoreApplication::translate("UsageCategory", "Communication");
    case UsageCategory::productivity:
        return QCoreApplication::translate("UsageCategory", "Productivity");
    case UsageCategory::utilities:
        return QCoreApplication::translate("UsageCategory", "Utilities");
    case UsageCategory::other:
        return QCoreApplication::translate("UsageCategory", "Other");
    }
    return {};
}

QColor UsageCategories::color(UsageCategory category)
{
    switch (category) {
    case UsageCategory::development:
        return QColor(255, 159, 67);
    case UsageCategory::browsing:
        return QColor(94, 160, 255);
    case UsageCategory::communication:
        return QColor(180, 130, 235);
    case UsageCategory::productivity:
        return QColor(77, 217, 150);
    case UsageCategory::utilities:
        return QColor(150, 165, 205);
    case UsageCategory::other:
        return QColor(107, 114, 128);
    }
    // A value outside the enum gives an invalid QColor.
    return {};
}
