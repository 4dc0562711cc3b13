/*
 * Checks how ApplicationMatch::identify names the application behind a window, running a table of
 * windows against one shared list of desktop entries. Rows compare only the resulting id; the
 * checks after the loop cover name and icon, for a matched entry and for a window without one.
 */
#include "ApplicationMatch.h"

#include <gtest/gtest.h>

namespace {
// Name and icon are derived from the id, so a result shows which entry it came from.
DesktopEntry entry(const QString &id, const QString &wmClass = {}, const QString &program = {}, bool shown = true)
{
    DesktopEntry e;
    e.id = id;
    e.name = id + QStringLiteral(" app");
    e.iconName = id + QStringLiteral("-icon");
    e.startupWMClass = wmClass;
    e.executable = program;
    e.shown = shown;
    return e;
}
}

TEST(ApplicationMatch, FirstRuleThatFindsAnEntryDecides)
{
    // Order matters: hidden-gimp comes before gimp with the same class, so taking the first class
    // match would pick the hidden one. Class "Shared" fits byclass by StartupWMClass and shared by
    // id, which sets the two rules against each other.
    const QList<DesktopEntry> entries{
        entry("org.gnome.Terminal", "Gnome-terminal"),
        entry("firefox-esr", "firefox-esr"),
        entry("code", {}, "/usr/share/code/code"),
        entry("org.gnome.Nautilus"),
        entry("hidden-gimp", "Gimp", {}, false),
        entry("gimp", "Gimp"),
        entry("byclass", "Shared"),
        entry("shared"),
    };
    const struct {
        const char *name;
        WindowFacts window;
        QString id;
    } cases[] = {
        {"StartupWMClass = class", {"gnome-terminal-server", "Gnome-terminal", {}, false}, "org.gnome.Terminal"},
        {"StartupWMClass = instance", {"firefox-esr", "Firefox-esr", {}, false}, "firefox-esr"},
        {"StartupWMClass before id", {"x", "Shared", {}, false}, "byclass"},
        {"id ignoring case", {"org.gnome.Nautilus", "Org.gnome.Nautilus", {}, false}, "org.gnome.Nautilus"},
        {"program of the window's process", {"code-oss", "Code-OSS", "code", false}, "code"},
        {"a shown entry over a hidden one", {"gimp-2.10", "Gimp", {}, false}, "gimp"},
        {"no entry: the class", {"xeyes", "XEyes", "xeyes", false}, "XEyes"},
        {"no WM_CLASS", {{}, {}, "bash", false}, {}},
        {"the desktop", {"desktop_window", "Nautilus", {}, true}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplicationMatch::identify(c.window, entries).id, c.id) << c.name;

    const ActiveApplication terminal = ApplicationMatch::identify({"t", "Gnome-terminal", {}, false}, entries);
    EXPECT_EQ(terminal.name, "org.gnome.Terminal app");
    EXPECT_EQ(terminal.iconName, "org.gnome.Terminal-icon");
    // With no entry found, the class serves as both id and name, and the icon stays empty.
    const ActiveApplication bare = ApplicationMatch::identify({"xeyes", "XEyes", {}, false}, entries);
    EXPECT_EQ(bare.name, "XEyes");
    EXPECT_TRUE(bare.iconName.isEmpty());
}
