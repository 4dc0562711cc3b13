#include "AppFakes.h"
#include "FakeKeyGrabber.h"
#include "ScreenChangeWatcher.h"
#include "SleepWakeEvents.h"
#include "TrayStatusItem.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace AppFakes;

namespace {
class TrayMenu : public testing::Test {
protected:
    void SetUp() override
    {
        journal.clear();
        defaults.setBool(QStringLiteral("hasLaunchedBefore"), true);
        services.statusItemFactory = [this](AppDelegate &d) {
            auto item = std::make_unique<TrayStatusItem>(d);
            tray = item.get();
            return item;
        };
        delegate = std::make_unique<AppDelegate>(AppDelegate::Environment{
            services, services.scheduler, keys, termination, sleepWake, screens});
        delegate->applicationDidFinishLaunching();
        ASSERT_NE(tray, nullptr);
    }
    QAction *item(const QString &title) const
    {
        for (QAction *action : tray->menu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
    NotchViewModel &vm() const { return *services.panels->firstViewModel(); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    QString entry = dir.filePath(QStringLiteral("autostart/halyn.desktop"));
    FakeServices services{defaults, entry};
    FakeKeyGrabber keys;
    FakeTermination termination;
    SleepWakeEvents sleepWake;
    ScreenChangeWatcher screens;
    TrayStatusItem *tray = nullptr;
    std::unique_ptr<AppDelegate> delegate;
};
}

TEST_F(TrayMenu, HoldsTheFourItemsInOrderWithSeparators)
{
    QStringList titles;
    for (QAction *action : tray->menu()->actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(titles, (QStringList{"Open Halyn", "Settings…", "—", "Launch at Login", "—", "Quit Halyn"}));
    EXPECT_EQ(item(QStringLiteral("Settings…"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(item(QStringLiteral("Quit Halyn"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(item(QStringLiteral("Launch at Login"))->isCheckable());
    EXPECT_EQ(tray->launchAtLoginItem(), item(QStringLiteral("Launch at Login")));
}

TEST_F(TrayMenu, ItemsReachThePanelAndTheQuit)
{
    item(QStringLiteral("Open Halyn"))->trigger();
    EXPECT_TRUE(vm().isOpen());
    item(QStringLiteral("Open Halyn"))->trigger();
    EXPECT_FALSE(vm().isOpen());
    item(QStringLiteral("Settings…"))->trigger();
    EXPECT_TRUE(vm().isOpen());
    EXPECT_EQ(vm().tab(), NotchTab::Settings);

    QSignalSpy quit(delegate.get(), &AppDelegate::terminateRequested);
    item(QStringLiteral("Quit Halyn"))->trigger();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(TrayMenu, CheckMarkIsReadFromTheAutostartEntryWhenTheMenuOpens)
{
    QAction *launchAtLogin = item(QStringLiteral("Launch at Login"));
    EXPECT_FALSE(launchAtLogin->isChecked());
    launchAtLogin->trigger();
    EXPECT_TRUE(QFile::exists(entry));
    Q_EMIT tray->menu()->aboutToShow();
    EXPECT_TRUE(launchAtLogin->isChecked());

    QFile::remove(entry); // removed elsewhere while the menu was closed
    Q_EMIT tray->menu()->aboutToShow();
    EXPECT_FALSE(launchAtLogin->isChecked());
    Q_EMIT tray->menu()->aboutToHide();
}

TEST_F(TrayMenu, OpenMenuKeepsThePanelFromClosingWhileIdle)
{
    item(QStringLiteral("Open Halyn"))->trigger();
    Q_EMIT tray->menu()->aboutToShow();
    services.scheduler.advance(30);
    EXPECT_TRUE(vm().isOpen());
    Q_EMIT tray->menu()->aboutToHide();
    services.scheduler.advance(0.32);
    EXPECT_FALSE(vm().isOpen());
}

// The menu takes the desktop's tone when the tray draws it, and again when the desktop changes.
TEST_F(TrayMenu, MenuFollowsTheDesktopsLightOrDarkPreference)
{
    const auto windowLightness = [this] { return tray->menu()->palette().color(QPalette::Window).lightness(); };
    tray->follow({QStringLiteral("XFCE"), QStringLiteral("prefer-dark"), QStringLiteral("Greybird")});
    EXPECT_LT(windowLightness(), 100);
    tray->follow({QStringLiteral("XFCE"), QStringLiteral("default"), QStringLiteral("Greybird")});
    EXPECT_GT(windowLightness(), 200);
}
