/*
 * Builds an AppDelegate over fake services for each test, with a real tray item on top of a fake X
 * tray. SetUp installs the tray factory before it creates and launches the delegate, and the
 * factory keeps plain pointers to both objects while their ownership passes on. Tests act through
 * those pointers and read the outcome from the view model.
 */
#pragma once

#include "AppFakes.h"
#include "FakeKeyGrabber.h"
#include "FakeSystemTrayIcon.h"
#include "ScreenChangeWatcher.h"
#include "SleepWakeEvents.h"
#include "TrayStatusItem.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The delegate over fakes, with the real tray item (on `trayBus()`, unconnected by default, and
// a fake X system tray).
class TrayFixture : public testing::Test {
protected:
    // Called from the factory while SetUp runs, so an override may use members of the derived
    // fixture.
    virtual QDBusConnection trayBus() { return QDBusConnection(QStringLiteral("no bus")); }
    void SetUp() override
    {
        AppFakes::journal.clear();
        defaults.setBool(QStringLiteral("hasLaunchedBefore"), true);
        services.statusItemFactory = [this](AppDelegate &d) {
            auto fakeTray = std::make_unique<FakeSystemTrayIcon>();
            // Taken before the move below, which leaves fakeTray empty.
            xTray = fakeTray.get();
            auto item = std::make_unique<TrayStatusItem>(d, trayBus(), std::move(fakeTray));
            tray = item.get();
            return item;
        };
        delegate = std::make_unique<AppDelegate>(
            AppDelegate::Environment{services, services.scheduler, keys, termination, sleepWake, screens});
        delegate->applicationDidFinishLaunching();
        ASSERT_NE(tray, nullptr);
    }
    const TrayMenu::Item *item(const QString &title) const { return tray->menu().itemWithText(title); }
    NotchViewModel &vm() const { return *services.panels->firstViewModel(); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    QString entry = dir.filePath(QStringLiteral("autostart/halyn.desktop"));
    AppFakes::FakeServices services{defaults, entry};
    FakeKeyGrabber keys;
    AppFakes::FakeTermination termination;
    SleepWakeEvents sleepWake;
    ScreenChangeWatcher screens;
    TrayStatusItem *tray = nullptr;
    FakeSystemTrayIcon *xTray = nullptr;
    // Declared last, so it is destroyed first, while the services and fakes it was given still
    // exist.
    std::unique_ptr<AppDelegate> delegate;
};
