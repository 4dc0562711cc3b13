// Runs under tests/testsupport/with-xvfb.sh --wm: the frontmost application and idle time of a
// real X server with openbox, windows of "other applications" mapped by a second connection and
// activated with xdotool, matched against desktop entries in the test's own data folder.
#include "AppIconImages.h"
#include "AppIconProvider.h"
#include "BackgroundRunner.h"
#include "Clock.h"
#include "DesktopEntries.h"
#include "FeatureRegistry.h"
#include "HeldRunner.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "ScreenTimeTracker.h"
#include "SleepWakeEvents.h"
#include "X11ActiveApplicationSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Another program's windows: WM_CLASS and _NET_WM_PID as a real client sets them.
class OtherClient {
public:
    OtherClient()
    {
        c = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~OtherClient() { xcb_disconnect(c); }
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    // `icon`: _NET_WM_ICON's values (width, height, ARGB pixels, …), none when empty.
    xcb_window_t open(const QByteArray &instance, const QByteArray &wmClass, uint32_t pid,
                      const QList<uint32_t> &icon = {})
    {
        const xcb_window_t id = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const QByteArray names = instance + '\0' + wmClass + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(names.size()),
                            names.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        if (!icon.isEmpty())
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                                uint32_t(icon.size()), icon.constData());
        xcb_map_window(c, id);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return id;
    }
    xcb_connection_t *c;
    xcb_screen_t *screen;
};

// A window's own pictures: 16 × 16 red and 48 × 48 blue, as a program without an entry sets them.
QList<uint32_t> redAndBlue()
{
    QList<uint32_t> words{16, 16};
    words.insert(words.size(), 16 * 16, 0xffff0000u);
    words << 48 << 48;
    words.insert(words.size(), 48 * 48, 0xff0000ffu);
    return words;
}

void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << "xdotool (package xdotool) did not run";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

void activate(xcb_window_t window)
{
    // Openbox maps a new window a moment after the client did; wait until it is viewable.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

class ScreenTimeX11 : public testing::Test {
protected:
    // Before GIO first reads the data folders.
    static void SetUpTestSuite()
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
        write(data + "halyn-alpha.desktop",
              "[Desktop Entry]\nType=Application\nName=Alpha\nIcon=alpha-icon\nExec=/bin/true\n"
              "StartupWMClass=HalynAlpha\nCategories=Development;\n");
        write(data + "halyn-beta.desktop", "[Desktop Entry]\nType=Application\nName=Beta\nExec=/bin/true\n");
        // Found only by the program of the window's process: this test itself.
        write(data + "halyn-gamma.desktop", "[Desktop Entry]\nType=Application\nName=Gamma\nExec="
                                                + QCoreApplication::applicationFilePath().toUtf8() + "\n");
    }

    ManualScheduler scheduler;
    DesktopCatalogue entries{scheduler, std::make_shared<GioDesktopDatabase>()};
    X11ActiveApplicationSource source{entries, std::make_shared<ThreadPoolRunner>(), scheduler};
    OtherClient other;
    const uint32_t ownPid = uint32_t(getpid());
};
}

TEST_F(ScreenTimeX11, ReportsEachApplicationOnceAndIdleTime)
{
    ASSERT_TRUE(source.isAvailable());
    QSignalSpy known(&source, &ActiveApplicationSource::frontmostKnown);
    QSignalSpy activated(&source, &ActiveApplicationSource::activated);
    source.start();
    ASSERT_TRUE(known.wait(10000));
    EXPECT_EQ(source.application("halyn-beta")->name, "Beta");

    const auto last = [&] { return activated.last().at(0).value<ActiveApplication>(); };
    const xcb_window_t alpha = other.open("alpha", "HalynAlpha", 1);
    activate(alpha);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 5000));
    EXPECT_EQ(last(), (ActiveApplication{"halyn-alpha", "Alpha", "alpha-icon", {"Development"}, {}}));

    const xcb_window_t beta = other.open("beta", "Halyn-Beta", 1);
    activate(beta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 2; }, 5000));
    EXPECT_EQ(last().id, "halyn-beta");

    activate(other.open("gamma-window", "SomethingElse", ownPid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 3; }, 5000));
    EXPECT_EQ(last().id, "halyn-gamma");

    // No entry: the class names it, and its window's own picture (the 48 one, fitted) is its icon.
    activate(other.open("xeyes", "NoEntryHere", 1, redAndBlue()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 4; }, 5000));
    const ActiveApplication noEntry = last();
    EXPECT_EQ(noEntry.id, "NoEntryHere");
    EXPECT_EQ(noEntry.name, "NoEntryHere");
    EXPECT_TRUE(noEntry.iconName.isEmpty());
    ASSERT_EQ(noEntry.windowIcon.size(), QSize(32, 32));
    EXPECT_EQ(noEntry.windowIcon.pixel(16, 16), 0xff0000ffu);

    // A window of this program takes the focus, as the open panel does: the application before
    // it stays frontmost, with no switch away. (By its process alone the window would be Gamma.)
    QWindow panel;
    panel.setGeometry(400, 300, 200, 100);
    panel.show();
    activate(panel.winId());
    EXPECT_FALSE(QTest::qWaitFor([&] { return activated.count() > 4; }, 1000));
    EXPECT_EQ(source.frontmost()->id, "NoEntryHere");

    // Two windows of Alpha in a row: one report.
    activate(alpha);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 5; }, 5000));
    EXPECT_EQ(last().id, "halyn-alpha");
    activate(other.open("alpha2", "HalynAlpha", 1));
    activate(beta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 6; }, 5000));
    EXPECT_EQ(activated.at(4).at(0).value<ActiveApplication>().id, "halyn-alpha");
    EXPECT_EQ(last().id, "halyn-beta");

    X11IdleTime idle;
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle.secondsSinceLastInput() >= 1.0; }, 5000));
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("5"), QStringLiteral("5")});
    EXPECT_LT(idle.secondsSinceLastInput(), 1.0);
}

TEST_F(ScreenTimeX11, AWindowOfThisProgramInFrontAtStartLeavesNoApplicationFrontmost)
{
    QWindow panel;
    panel.setGeometry(400, 300, 200, 100);
    panel.show();
    activate(panel.winId());
    QSignalSpy known(&source, &ActiveApplicationSource::frontmostKnown);
    QSignalSpy activated(&source, &ActiveApplicationSource::activated);
    source.start();
    ASSERT_TRUE(known.wait(10000));
    ASSERT_TRUE(source.frontmost());
    EXPECT_TRUE(source.frontmost()->id.isEmpty());

    activate(other.open("alpha", "HalynAlpha", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 5000));
    EXPECT_EQ(source.frontmost()->id, "halyn-alpha");
}

TEST_F(ScreenTimeX11, TheTrackerWritesSwitchesAndNames)
{
    const xcb_window_t alpha = other.open("alpha", "HalynAlpha", 1);
    activate(alpha);
    const QString path = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("usage-x11.json");
    X11IdleTime idle;
    SleepWakeEvents pauses;
    ScreenTimeTracker tracker({source, idle, pauses}, QtScheduler::shared(), Clock::system(), path,
                              QTimeZone::systemTimeZone());
    QSignalSpy known(&source, &ActiveApplicationSource::frontmostKnown);
    tracker.start();
    ASSERT_TRUE(known.wait(10000));
    EXPECT_EQ(tracker.currentBundleID(), "halyn-alpha");

    QSignalSpy activated(&source, &ActiveApplicationSource::activated);
    activate(other.open("beta", "Halyn-Beta", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 5000));
    activate(alpha);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 2; }, 5000));
    tracker.flush();
    QThreadPool::globalInstance()->waitForDone();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = UsageStore::decode(file.readAll());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->switches.value(tracker.todayKey()), 2);
    EXPECT_EQ(saved->names.value("halyn-alpha"), "Alpha");
    EXPECT_EQ(saved->names.value("halyn-beta"), "Beta");

    activate(other.open("xeyes", "NoEntryHere", 1, redAndBlue()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 3; }, 5000));

    // The window's picture reaches a view through an engine that has the tracker's pictures,
    // under a name no theme icon or path can have.
    const QString iconName = tracker.iconName("NoEntryHere");
    EXPECT_TRUE(AppIconImages::isMemoryName(iconName)) << iconName.toStdString();
    EXPECT_EQ(tracker.iconName("halyn-alpha"), "alpha-icon");
    QQmlEngine engine;
    addHalynImportPaths(engine);
    FeatureRegistry::of(&engine).install<AppIconImages>(&tracker.windowIcons());
    const QImage shown = AppIconProvider::inMemory(&engine, iconName, QSize(16, 16));
    EXPECT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown.pixel(8, 8), 0xff0000ffu);
}

namespace {
// The window manager's side, played by the test (run without one): _NET_ACTIVE_WINDOW and the
// keyboard focus. The source's looks run one by one, so each value is seen on its own however
// briefly it stood.
class ActiveWindowSteps {
public:
    ActiveWindowSteps(OtherClient &other, HeldRunner &runner) : m_other(other), m_runner(runner) {}
    void write(uint32_t window)
    {
        xcb_change_property(m_other.c, XCB_PROP_MODE_REPLACE, m_other.screen->root, m_other.atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        free(xcb_get_input_focus_reply(m_other.c, xcb_get_input_focus(m_other.c), nullptr));
    }
    void focus(uint32_t window)
    {
        xcb_set_input_focus(m_other.c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_other.c, xcb_get_input_focus(m_other.c), nullptr));
    }
    void set(uint32_t window)
    {
        write(window);
        look();
    }
    // Runs the looks the source asked for (each change asks for one).
    void look()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner.held() > 0; }, 5000)) << "no look at the active window";
        while (m_runner.held() > 0)
            m_runner.finishNext();
    }

private:
    OtherClient &m_other;
    HeldRunner &m_runner;
};
}

// The window manager clears the active window for a moment while the focus moves (between two
// windows of one application, to and from the panel), and keeps it clear while the colour
// picker's overlay of ours holds the keyboard: neither is a switch. No window that lasts is.
// Runs without a window manager (ctest ScreenTimeX11.NoWindowManager).
TEST_F(ScreenTimeX11, NoWindowCountsOnlyWhenItLastsAndNeverWhileOursHasTheFocus)
{
    auto runner = std::make_shared<HeldRunner>();
    X11ActiveApplicationSource held(entries, runner, scheduler);
    ActiveWindowSteps steps(other, *runner);
    const xcb_window_t alpha = other.open("alpha", "HalynAlpha", 1);
    const xcb_window_t alpha2 = other.open("alpha2", "HalynAlpha", 1);
    steps.focus(alpha);
    steps.write(alpha);
    QSignalSpy known(&held, &ActiveApplicationSource::frontmostKnown);
    QSignalSpy activated(&held, &ActiveApplicationSource::activated);
    held.start();
    steps.look(); // the entries, then the first look
    ASSERT_EQ(known.count(), 1);
    ASSERT_EQ(held.frontmost()->id, "halyn-alpha");

    // Between two windows of Alpha; around the panel, opened and closed.
    QWindow panel;
    panel.create();
    for (uint32_t window : {0u, alpha2, 0u, uint32_t(panel.winId()), 0u, alpha}) {
        steps.set(window);
        EXPECT_EQ(activated.count(), 0) << window;
        EXPECT_EQ(held.frontmost()->id, "halyn-alpha") << window;
    }
    scheduler.advance(60);
    EXPECT_EQ(activated.count(), 0);

    // The picker's overlay: past the window manager, with the keyboard focus.
    QWindow overlay;
    overlay.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    overlay.setGeometry(0, 0, 200, 200);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    steps.focus(uint32_t(overlay.winId()));
    steps.set(0);
    scheduler.advance(60);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(held.frontmost()->id, "halyn-alpha");
    overlay.hide();
    steps.set(alpha);
    EXPECT_EQ(activated.count(), 0);

    // The focus on nothing of ours: the desktop in front once it lasts, reported once.
    steps.focus(alpha);
    steps.set(0);
    EXPECT_EQ(activated.count(), 0);
    scheduler.advance(X11ActiveApplicationSource::blankSettle);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_TRUE(activated.last().at(0).value<ActiveApplication>().id.isEmpty());
    steps.set(0);
    scheduler.advance(60);
    EXPECT_EQ(activated.count(), 1);
    steps.set(alpha);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(held.frontmost()->id, "halyn-alpha");
}
