/*
 * Checks the tray menu by calling it directly, with no D-Bus host or popup in between. The tests
 * trigger items by id, or report the menu as opened and closed, then look at the panel, the quit
 * signal, the autostart file or the ink. Time passes only as far as a test advances the fake
 * scheduler.
 */
#include "TrayFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

namespace {
using TrayMenuItems = TrayFixture;
}

TEST_F(TrayMenuItems, HoldsTheFourItemsInOrderWithSeparators)
{
    QStringList titles;
    for (const TrayMenu::Item &i : tray->menu().items())
        titles << (i.separator ? QStringLiteral("—") : i.text);
    EXPECT_EQ(titles, (QStringList{"Open Halyn", "Settings…", "—", "Launch at Login", "—", "Quit Halyn"}));
    EXPECT_TRUE(item(QStringLiteral("Launch at Login"))->checkable);
    EXPECT_EQ(tray->launchAtLoginItem(), item(QStringLiteral("Launch at Login"))->id);
}

TEST_F(TrayMenuItems, ItemsReachThePanelAndTheQuit)
{
    // The title must match an item exactly, since the lookup result is used unchecked; fromUtf8
    // keeps the ellipsis in "Settings…" intact.
    const auto trigger = [this](const char *title) { return tray->menu().trigger(item(QString::fromUtf8(title))->id); };
    EXPECT_TRUE(trigger("Open Halyn"));
    EXPECT_TRUE(vm().isOpen());
    // The same item toggles: a second trigger closes the panel.
    trigger("Open Halyn");
    EXPECT_FALSE(vm().isOpen());
    trigger("Settings…");
    EXPECT_TRUE(vm().isOpen());
    EXPECT_EQ(vm().tab(), NotchTab::Settings);

    QSignalSpy quit(delegate.get(), &AppDelegate::terminateRequested);
    trigger("Quit Halyn");
    EXPECT_EQ(quit.count(), 1);
    // Separators and unknown ids run nothing.
    EXPECT_FALSE(tray->menu().trigger(3));
    // Separators take ids too, so the six rows are 1 to 6 and 3 is the first separator; 0 and 99
    // lie outside.
    EXPECT_FALSE(tray->menu().trigger(0));
    EXPECT_FALSE(tray->menu().trigger(99));
}

TEST_F(TrayMenuItems, CheckMarkIsReadFromTheAutostartEntryWhenTheMenuOpens)
{
    const int launchAtLogin = tray->launchAtLoginItem();
    const auto checked = [&] { return tray->menu().item(launchAtLogin)->checked; };
    EXPECT_FALSE(checked());
    tray->menu().trigger(launchAtLogin);
    // Without this wait the file check could run before the worker has written the entry.
    QThreadPool::globalInstance()->waitForDone(); // the entry is written off the main thread
    EXPECT_TRUE(QFile::exists(entry));
    // Attached after the trigger, so it counts only what opened() changes.
    QSignalSpy changed(&tray->menu(), &TrayMenu::itemChanged);
    tray->menu().opened();
    EXPECT_TRUE(checked());
    EXPECT_EQ(changed.count(), 1);
    tray->menu().closed();

    QFile::remove(entry); // removed elsewhere while the menu was closed
    tray->menu().opened();
    EXPECT_FALSE(checked());
    tray->menu().closed();
}

TEST_F(TrayMenuItems, OpenMenuKeepsThePanelFromClosingWhileIdle)
{
    tray->menu().trigger(item(QStringLiteral("Open Halyn"))->id);
    tray->menu().opened();
    services.scheduler.advance(30);
    EXPECT_TRUE(vm().isOpen());
    tray->menu().closed();
    // 0.32 is enough once the menu has closed, so staying open through the 30 above was due to the
    // menu.
    services.scheduler.advance(0.32);
    EXPECT_FALSE(vm().isOpen());
}

// A white-only icon vanished on a light panel: the ink follows the panel's tone.
TEST_F(TrayMenuItems, IconInkFollowsThePanelItSitsOn)
{
    tray->follow({QStringLiteral("XFCE"), QStringLiteral("prefer-dark"), QStringLiteral("Greybird")});
    EXPECT_GT(tray->ink().lightness(), 200);
    tray->follow({QStringLiteral("XFCE"), QStringLiteral("default"), QStringLiteral("Greybird")});
    EXPECT_LT(tray->ink().lightness(), 100);
    // Same "default" scheme as the case before, yet light ink: the scheme alone does not decide.
    tray->follow({QStringLiteral("GNOME"), QStringLiteral("default"), QStringLiteral("Adwaita")});
    EXPECT_GT(tray->ink().lightness(), 200);
}
