/*
 * Runs a window's facts through up to three tests over the desktop entries, in a fixed order, and
 * stops at the first test that an entry passes. Each test goes through firstMatching, and
 * fromEntry turns the winner into the result. Nothing is kept between calls.
 */
#include "ApplicationMatch.h"

#include <QFileInfo>
#include <functional>

namespace {
const DesktopEntry *firstMatching(const QList<DesktopEntry> &entries,
                                  const std::function<bool(const DesktopEntry &)> &test)
{
    // A hidden match is held in reserve: if entry 0 is hidden and entry 3 shown, both matching,
    // entry 3 is returned.
    const DesktopEntry *hidden = nullptr;
    for (const DesktopEntry &entry : entries) {
        if (!test(entry))
            continue;
        if (entry.shown)
            return &entry;
        if (!hidden)
            hidden = &entry;
    }
    return hidden;
}
}

ActiveApplication ApplicationMatch::fromEntry(const DesktopEntry &entry)
{
    return {entry.id, entry.name, entry.iconName, entry.categories, {}};
}

ActiveApplication ApplicationMatch::identify(const WindowFacts &window, const QList<DesktopEntry> &entries)
{
    if (window.isDesktop || window.wmClass.isEmpty())
        return {};
    const QStringList names = window.instance.isEmpty() || window.instance == window.wmClass
                                  ? QStringList{window.wmClass}
                                  : QStringList{window.wmClass, window.instance};
    // Class first, over all entries: a hidden entry matching the class beats a shown one matching
    // only the instance.
    for (const QString &name : names) {
        if (const DesktopEntry *entry =
                firstMatching(entries, [&](const DesktopEntry &e) { return e.startupWMClass == name; }))
            return fromEntry(*entry);
    }
    for (const QString &name : names) {
        if (const DesktopEntry *entry = firstMatching(
                entries, [&](const DesktopEntry &e) { return e.id.compare(name, Qt::CaseInsensitive) == 0; }))
            return fromEntry(*entry);
    }
    if (!window.executable.isEmpty()) {
        if (const DesktopEntry *entry = firstMatching(entries, [&](const DesktopEntry &e) {
                // An entry's "/usr/bin/foo" compares as "foo".
                return !e.executable.isEmpty() && QFileInfo(e.executable).fileName() == window.executable;
            }))
            return fromEntry(*entry);
    }
    return {window.wmClass, window.wmClass, {}, {}, {}};
}
