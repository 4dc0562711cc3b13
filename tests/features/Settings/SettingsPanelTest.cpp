/*
 * Checks the settings panel's navigation and its general, snapping, clipboard, bloom and screen
 * rows against real settings kept in a temporary folder and fakes for the desktop. A shared
 * fixture wires the settings and the window snapper into the panel; tests then change a value
 * through the panel, or behind its back, and compare what the panel shows with what was stored or
 * asked for. Writing the login entry goes through the global thread pool, so those tests wait for
 * the pool before they look. Static helpers for limits, percentages and the screens line are
 * tested directly with tables of inputs.
 */
#include "SettingsPanel.h"

#include "CodeHostingViewModel.h"
#include "FakeDesktop.h"
#include "FakeMouseButtons.h"
#include "FakeSnapAccess.h"
#include "IntegrationsStore.h"
#include "ManualScheduler.h"
#include "NotchTab.h"
#include "QuickAIViewModel.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Member order matters: the snapper is built on the pointer, windows, settings and scheduler, and
// the panel gets raw pointers to the settings and the snapper. Declared last, the panel is
// destroyed first, while what it points to still exists.
struct Panel {
    QTemporaryDir dir;
    // Lies in the temporary folder, so no test touches the real login entry of whoever runs it.
    // The autostart subfolder is not created here.
    QString autostart = dir.filePath(QStringLiteral("autostart/halyn.desktop"));
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, autostart};
    ManualScheduler scheduler;
    FakeGlobalPointer pointer;
    FakeForeignWindows windows;
    // Not owned: the snapper holds the object. Tests use this pointer to flip the trust and to
    // count the prompts, and it is valid as long as the snapper lives.
    FakeSnapAccess *access = nullptr;
    std::unique_ptr<WindowSnapper> snapper;
    SettingsPanel panel;

    // Pass false for a session where trust cannot be given at all, as without X11.
    explicit Panel(bool grantable = true)
    {
        auto owned = std::make_unique<FakeSnapAccess>();
        owned->grantable = grantable;
        // Taken before the move below, after which `owned` is null.
        access = owned.get();
        snapper = std::make_unique<WindowSnapper>(std::move(owned), pointer, windows, &settings, scheduler);
        panel.setSettings(&settings);
        panel.setSnapper(snapper.get());
    }
};
}

TEST(SettingsPanel, TheFiveCategoriesInListOrderWithTheirLooks)
{
    struct Row {
        SettingsCategory category;
        const char *raw;
        const char *title;
        const char *subtitle;
        int paths;
        QColor tone;
    };
    // Rows are compared by index, so their order here is the order the list must show.
    const Row expected[] = {
        {SettingsCategory::General, "general", "General", "Login, open, keep awake", 9, QColor(120, 170, 235)},
        {SettingsCategory::Display, "display", "Notch & Display", "Notch look & external screens", 2,
         QColor(180, 130, 235)},
        {SettingsCategory::Integrations, "integrations", "Integrations", "Your LLM key · GitHub token", 1,
         QColor(180, 130, 235)},
        {SettingsCategory::Tools, "tools", "Tools & Capture", "Snapping, shelf, clipboard", 5, QColor(77, 217, 150)},
        {SettingsCategory::WhatsNew, "whatsNew", "What's New", "Release notes, version by version", 4,
         QColor(120, 170, 235)},
    };
    const QList<SettingsCategoryInfo> &all = SettingsCategories::all();
    // Stops the test on a different count, since the loop below indexes the list by the rows of
    // the table.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Row &row = expected[i];
        const SettingsCategoryInfo &info = all.at(qsizetype(i));
        EXPECT_EQ(info.category, row.category);
        EXPECT_EQ(info.rawValue, QString::fromUtf8(row.raw));
        EXPECT_EQ(info.title, QString::fromUtf8(row.title));
        EXPECT_EQ(info.subtitle, QString::fromUtf8(row.subtitle));
        EXPECT_EQ(info.icon.size(), row.paths) << row.raw;
        EXPECT_EQ(info.tone, row.tone) << row.raw;
        EXPECT_EQ(SettingsCategories::fromRaw(info.rawValue), row.category);
        // Compares addresses: the lookup must return the list's own entry, not an equal copy.
        EXPECT_EQ(&SettingsCategories::info(row.category), &info);
    }
    // Raw names match exactly: a title, a different case or a trailing space finds no category.
    for (const char *text : {"", "General", "whatsnew", "general "})
        EXPECT_EQ(SettingsCategories::fromRaw(QString::fromUtf8(text)), std::nullopt) << text;
    EXPECT_EQ(Panel().panel.categories().size(), 5);
}

// The list, a row's page and back; the version line opens What's New; no page leads to another.
TEST(SettingsPanel, PagesMoveOnlyBetweenTheListAndOneCategory)
{
    Panel p;
    QSignalSpy moved(&p.panel, &SettingsPanel::categoryChanged);
    EXPECT_TRUE(p.panel.onList());
    EXPECT_EQ(p.panel.categoryValue(), -1);

    p.panel.open(int(SettingsCategory::Display));
    EXPECT_EQ(p.panel.category(), SettingsCategory::Display);
    EXPECT_EQ(p.panel.title(), QStringLiteral("Notch & Display"));
    // A page is already open, so this is ignored and Display stays; going to another category
    // takes a back first.
    p.panel.open(int(SettingsCategory::Tools));
    EXPECT_EQ(p.panel.category(), SettingsCategory::Display);
    p.panel.back();
    EXPECT_TRUE(p.panel.onList());
    EXPECT_EQ(p.panel.title(), QString());

    p.panel.open(int(SettingsCategory::WhatsNew)); // the version line's action
    EXPECT_EQ(p.panel.category(), SettingsCategory::WhatsNew);
    p.panel.back();
    // Already on the list, so this second back does nothing and must not signal either.
    p.panel.back();
    for (int nonsense : {-1, 5, 99})
        p.panel.open(nonsense);
    EXPECT_TRUE(p.panel.onList());
    // Two opens and two backs moved the panel. The open from within a page, the extra back and the
    // three invalid values add no signal.
    EXPECT_EQ(moved.count(), 4);

    // A fresh panel (the tab shown again) opens on the list.
    EXPECT_TRUE(SettingsPanel().onList());
}

// "Open Settings" where a key or token is missing (Quick AI, Code Hosting) lands on the
// Integrations page; the ask is taken once, so Settings shown again later opens on the list.
TEST(SettingsPanel, OpenSettingsFromAFeatureLandsOnTheIntegrationsPageOnce)
{
    // Each caller's view model is gone when its lambda returns, so the request for the
    // Integrations page has to survive in the notch view model.
    const std::function<void(NotchViewModel &)> callers[] = {
        [](NotchViewModel &vm) {
            QuickAIViewModel quickAI;
            quickAI.setVm(&vm);
            quickAI.openSettings();
        },
        [](NotchViewModel &vm) {
            CodeHostingViewModel codeHost;
            codeHost.setVm(&vm);
            codeHost.openSettings();
        },
    };
    for (const auto &press : callers) {
        ManualScheduler scheduler;
        FakeMouseButtons buttons;
        NotchViewModel vm(
            NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}),
            scheduler, buttons);
        vm.open(NotchTab::QuickAI);
        // The router makes the module's view as the tab is announced.
        std::unique_ptr<SettingsPanel> shown;
        // The panel is built while the tab change is being announced, so the requested page must
        // already be in place when the signal fires; set afterwards, it would come too late for
        // this panel and it would open on the list.
        QObject::connect(&vm, &NotchViewModel::tabChanged, &vm, [&] {
            if (vm.tab() == NotchTab::Settings) {
                shown = std::make_unique<SettingsPanel>();
                shown->setVm(&vm);
            }
        });
        press(vm);
        EXPECT_EQ(vm.tab(), NotchTab::Settings);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->category(), SettingsCategory::Integrations);
        // A second panel on the same view model finds the request used up by the first.
        SettingsPanel again;
        again.setVm(&vm);
        EXPECT_TRUE(again.onList());
    }
    // Memory that names no page is no ask.
    ManualScheduler scheduler;
    FakeMouseButtons buttons;
    NotchViewModel vm(
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}),
        scheduler, buttons);
    // A number and an unknown name are both tried: neither may be taken for a category, and
    // neither may keep the panel from opening on the list.
    for (const QVariant &memory : {QVariant(2), QVariant(QStringLiteral("nowhere"))}) {
        vm.showModule(NotchTab::Settings, memory);
        SettingsPanel panel;
        panel.setVm(&vm);
        EXPECT_TRUE(panel.onList()) << memory.toString().toStdString();
    }
}

// Each appearance reads the login entry and the snapping trust anew, whoever changed them.
TEST(SettingsPanel, AppearanceRereadsTheAutostartEntryAndTrust)
{
    Panel p;
    EXPECT_FALSE(p.panel.launchAtLogin());
    p.settings.setLaunchAtLogin(true); // elsewhere: the tray's menu
    // The entry is written on a pool thread; without this wait the next check could run before the
    // file exists.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(p.settings.launchAtLoginEnabled());
    // The panel still shows its earlier reading, which proves that it is the appear call below
    // that brings the new one.
    EXPECT_FALSE(p.panel.launchAtLogin());
    p.panel.appear();
    EXPECT_TRUE(p.panel.launchAtLogin());

    ASSERT_TRUE(QFile::remove(p.autostart)); // elsewhere: the user's file manager
    // Created after the first appear, so it counts only the change caused by the deleted file.
    QSignalSpy launch(&p.panel, &SettingsPanel::launchAtLoginChanged);
    p.panel.appear();
    EXPECT_FALSE(p.panel.launchAtLogin());
    EXPECT_EQ(launch.count(), 1);

    EXPECT_FALSE(p.snapper->accessibilityTrusted());
    // Snapping is on by default and trust is missing but can be given, which is the case for the
    // grant line.
    EXPECT_EQ(p.panel.snappingLine(), SettingsPanel::SnappingLine::Grant);
    // Changes the fake without telling the snapper; the new trust shows once appear has made the
    // snapper look again.
    p.access->trusted = true;
    QSignalSpy line(&p.panel, &SettingsPanel::snappingLineChanged);
    p.panel.appear();
    EXPECT_TRUE(p.snapper->accessibilityTrusted());
    EXPECT_EQ(p.panel.snappingLine(), SettingsPanel::SnappingLine::Description);
    EXPECT_GE(line.count(), 1);
}

// Quit goes through the application's ordinary quit.
TEST(SettingsPanel, QuitEndsTheEventLoop)
{
    Panel p;
    bool timedOut = false;
    // Queued so that it runs inside exec below: a quit asked for before the loop starts would have
    // no effect and the test would hang until the guard fires.
    QTimer::singleShot(0, &p.panel, &SettingsPanel::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    // Ends the loop after ten seconds with code 1, so a quit that does nothing fails the test
    // instead of blocking the whole run.
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}

// A refused login entry leaves the switch off: it shows what the file says, not what was asked.
TEST(SettingsRows, LaunchAtLoginShowsTheEntryAsItIs)
{
    // Two waits in this order: the pool finishes the file work first, then the event loop delivers
    // what the worker posted back to this thread.
    const auto settle = [] {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    };
    Panel p;
    QSignalSpy shown(&p.panel, &SettingsPanel::launchAtLoginChanged);
    p.panel.setLaunchAtLogin(true);
    EXPECT_FALSE(p.panel.launchAtLogin()) << "not before the entry is written";
    settle();
    EXPECT_TRUE(p.panel.launchAtLogin());
    // One signal for the whole switch: none for the request, one when the written entry is read.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(QFile::exists(p.autostart));
    p.panel.setLaunchAtLogin(false);
    settle();
    EXPECT_FALSE(p.panel.launchAtLogin());

    // The autostart folder is a file: the entry cannot be written.
    QTemporaryDir dir;
    // A plain file sits where the folder has to be, so creating the entry beneath it fails
    // whatever rights the test runs with; a read-only folder would not stop root.
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore refusing{defaults, dir.filePath(QStringLiteral("autostart/halyn.desktop"))};
    SettingsPanel panel;
    panel.setSettings(&refusing);
    panel.setLaunchAtLogin(true);
    settle();
    EXPECT_FALSE(panel.launchAtLogin());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("autostart/halyn.desktop"))));
}

// Turning snapping on asks for trust (where it can be given and is missing); turning it off,
// or the grant line on X11 where trust is always there, asks nothing.
TEST(SettingsRows, SnappingPromptsOnlyWhenItTurnsOn)
{
    Panel p;
    // Snapping starts on, so it is turned off to make the later call a real change. While it is
    // off the row shows its description even though trust is missing.
    p.settings.setWindowSnapping(false);
    EXPECT_EQ(p.panel.snappingLine(), SettingsPanel::SnappingLine::Description);
    p.panel.setWindowSnapping(false);
    EXPECT_EQ(p.access->prompts, 0);
    p.panel.setWindowSnapping(true);
    EXPECT_TRUE(p.settings.windowSnapping());
    EXPECT_EQ(p.access->prompts, 1);
    // The fake counts the prompt but gives no trust, so the row offers the grant line, and
    // pressing that asks a second time.
    EXPECT_EQ(p.panel.snappingLine(), SettingsPanel::SnappingLine::Grant);
    p.panel.grantAccess();
    EXPECT_EQ(p.access->prompts, 2);

    p.access->trusted = true;
    // The snapper keeps the trust it last read, so it must look again before the panel can know
    // that no prompt is needed. The count then stays at 2.
    p.snapper->refreshTrust();
    p.panel.setWindowSnapping(true);
    EXPECT_EQ(p.access->prompts, 2);

    // No X11: nothing to ask for, and the row says why.
    Panel wayland(false);
    // With nothing to grant, neither the switch nor the grant line prompts. The row names X11 as
    // the need only while snapping is on, and goes back to its description once it is off.
    wayland.panel.setWindowSnapping(true);
    EXPECT_EQ(wayland.access->prompts, 0);
    EXPECT_EQ(wayland.panel.snappingLine(), SettingsPanel::SnappingLine::NeedsX11);
    wayland.panel.grantAccess();
    EXPECT_EQ(wayland.access->prompts, 0);
    wayland.settings.setWindowSnapping(false);
    EXPECT_EQ(wayland.panel.snappingLine(), SettingsPanel::SnappingLine::Description);
}

TEST(SettingsRows, ClipboardLimitSelectsOnlyItsOptionsAndStoresWhatWasChosen)
{
    Panel p;
    EXPECT_EQ(p.panel.clipboardSelection(), QStringLiteral("50"));
    // 75 is a valid stored number but not one of the options, so no option is selected rather than
    // the nearest one.
    p.defaults.setInt(QStringLiteral("clipboardLimit"), 75); // written from outside
    EXPECT_EQ(p.panel.clipboardSelection(), QString());

    QSignalSpy values(&p.panel, &SettingsPanel::valuesChanged);
    // Starts at a value that is no limit, so a signal that never came is told apart from one that
    // came too early.
    int seenInSignal = -1;
    // Reads the setting from within the signal: the new limit must be stored before listeners are
    // told, or they would act on the old one.
    QObject::connect(&p.settings, &SettingsStore::changed, [&] { seenInSignal = p.settings.clipboardLimit(); });
    p.panel.chooseClipboardLimit(QStringLiteral("100"));
    EXPECT_EQ(p.defaults.intValue(QStringLiteral("clipboardLimit")), 100);
    EXPECT_EQ(seenInSignal, 100);
    EXPECT_EQ(p.panel.clipboardSelection(), QStringLiteral("100"));
    EXPECT_EQ(values.count(), 1);

    // Text that is not a plain whole number falls back to 50. "1e2" is among these, so it must not
    // be read as 100.
    const struct {
        const char *option;
        int stored;
    } cases[] = {{"25", 25}, {"50", 50}, {"", 50}, {"lots", 50}, {"1e2", 50}};
    for (const auto &c : cases)
        EXPECT_EQ(SettingsPanel::clipboardLimit(QString::fromUtf8(c.option)), c.stored) << c.option;
}

TEST(SettingsRows, BloomReadoutRoundsHalvesAwayAndClamps)
{
    // Halves round up, so 0.125 is 12.5 and reads 13%, and 0.005 is 0.5 and reads 1%. Finite
    // values are held between 0 and 100%, even 1e300, which would overflow an int if converted
    // before clamping. NaN and infinity read 0%, so infinity is not treated as a very large value.
    const struct {
        double value;
        const char *reads;
    } cases[] = {{1.0, "100%"},
                 {0.456, "46%"},
                 {0.125, "13%"},
                 {0, "0%"},
                 {0.005, "1%"},
                 {-0.3, "0%"},
                 {7.5, "100%"},
                 {std::numeric_limits<double>::quiet_NaN(), "0%"},
                 {std::numeric_limits<double>::infinity(), "0%"},
                 {1e300, "100%"}};
    for (const auto &c : cases)
        EXPECT_EQ(SettingsPanel::percentReadout(c.value), QString::fromUtf8(c.reads)) << c.value;

    Panel p;
    EXPECT_EQ(p.panel.bloomReadout(), QStringLiteral("100%"));
    p.settings.setBloomIntensity(0.456);
    EXPECT_EQ(p.panel.bloomReadout(), QStringLiteral("46%"));
}

// No screen has a notch here, so the idle style shows on every panel's screen: the line names
// them, following the screens and "Show on All Displays".
TEST(SettingsRows, TheScreensLineNamesThePanelsScreens)
{
    const auto screen = [](const QString &name, const QRectF &frame) {
        ScreenDescription d;
        d.name = name;
        d.frame = frame;
        return d;
    };
    const ScreenDescription laptop = screen(QStringLiteral("eDP-1"), QRectF(0, 0, 1920, 1080));
    const ScreenDescription external = screen(QStringLiteral("HDMI-1"), QRectF(1920, 0, 2560, 1440));
    const ScreenDescription unnamed = screen(QString(), QRectF(0, 1080, 1280, 1024));
    // The arguments are the screens, whether all of them show a panel, and the index of the chosen
    // one. Without an index the first screen is named; index 1 names the second.
    EXPECT_EQ(SettingsPanel::screensLine({laptop, external}, false, std::nullopt),
              QStringLiteral("No screen here has a notch: the style shows on eDP-1."));
    EXPECT_EQ(SettingsPanel::screensLine({laptop, external}, false, 1),
              QStringLiteral("No screen here has a notch: the style shows on HDMI-1."));
    // Names are listed the locale's way.
    const QLocale before;
    // Pinned because the joining words and the comma before "and" depend on the locale, which
    // would otherwise be that of the machine running the test. The default is put back below for
    // the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // With all displays on, the chosen index no longer narrows the list. The nameless screen is
    // called by its position counted from one, so index 2 reads "screen 3".
    EXPECT_EQ(SettingsPanel::screensLine({laptop, external, unnamed}, true, 1).toStdString(),
              "No screen here has a notch: the style shows on eDP-1, HDMI-1, and screen 3.");
    QLocale::setDefault(before);
    EXPECT_EQ(SettingsPanel::screensLine({}, true, std::nullopt), QStringLiteral("No screen is connected."));

    Panel p;
    QSignalSpy line(&p.panel, &SettingsPanel::screensLineChanged);
    // The panel uses the screens of the running session, whose names vary, so only the start of
    // the line is checked.
    const QString one = p.panel.screensLine();
    EXPECT_TRUE(one.startsWith(QStringLiteral("No screen here has a notch"))) << qPrintable(one);
    p.settings.setShowOnAllDisplays(true);
    EXPECT_EQ(line.count(), 1);
}
