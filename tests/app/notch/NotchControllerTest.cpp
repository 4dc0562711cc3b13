#include "AppDelegate.h"
#include "CodeHostMonitor.h"
#include "IntegrationsStore.h"
#include "NotchController.h"
#include "NotchFixture.h"
#include "NotchPanel.h"
#include "NotchRules.h"
#include "NotchViewModel.h"
#include "design/HoverBus.h"
#include "design/NotchShapeItem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QTest>
#include <QThreadPool>

namespace {
const QRectF screenFrame(0, 0, 1920, 1080);

class NotchControllerTest : public ::testing::Test {
protected:
    NotchFixture f;
    // Memory releases the controller asked for.
    int releases = 0;

    std::unique_ptr<NotchController> make(QRectF frame = screenFrame)
    {
        NotchPlatform platform = f.platform();
        platform.releaseMemory = [this](QQmlEngine *) { ++releases; };
        auto controller = std::make_unique<NotchController>(FakeScreens::screen(QStringLiteral("A"), frame), platform);
        NotchFixture::settle();
        return controller;
    }
    LiveActivity activity(const QString &id, double wing)
    {
        LiveActivity a;
        a.id = id;
        a.priority = 50;
        a.wingWidth = wing;
        return a;
    }
};
}

TEST_F(NotchControllerTest, InteractiveRectangleFollowsWhatIsDrawn)
{
    auto c = make();
    NotchPanel &panel = c->panel();
    // A plain screen's closed notch is 196 x 32, with 4 pixels either side. Clicks go only to
    // the pill it draws (52 x 7, a pixel down) and the two rows of the top edge above it.
    EXPECT_EQ(panel.interactiveRect(), QRectF(288, 0, 204, 32));
    EXPECT_EQ(f.panels.lastInputRegion, QRegion(364, 1, 52, 7) + QRect(288, 0, 204, 2));

    // Music wings need both the setting and a session.
    f.setMusicSession(true);
    NotchFixture::settle();
    EXPECT_EQ(panel.interactiveRect(), QRectF(288, 0, 204, 32));
    f.settings.setShowMusicInNotch(true);
    NotchFixture::settle();
    EXPECT_EQ(panel.interactiveRect(), QRectF(246, 0, 288, 32));

    // A live activity's wing replaces the music wing.
    f.activities.upsert(activity(QStringLiteral("hud.volume"), 78));
    NotchFixture::settle();
    EXPECT_EQ(panel.interactiveRect(), QRectF(210, 0, 360, 32));
    f.activities.remove(QStringLiteral("hud.volume"));
    NotchFixture::settle();
    EXPECT_EQ(panel.interactiveRect(), QRectF(246, 0, 288, 32));

    // Open: 660 x 308 with 8 pixels on three sides; a module's extra height adds to it.
    c->vm().open(NotchTab::NowPlaying);
    EXPECT_EQ(panel.interactiveRect(), QRectF(52, 0, 676, 316));
    // The open view loads asynchronously and then writes its own rows (no banner: none); what
    // the test reports below comes after, as it would from the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.rootObject()->findChild<QQuickItem *>("panelBody"); }, 10000));
    c->vm().setModuleExtraHeight(24);
    NotchFixture::settle();
    EXPECT_EQ(panel.interactiveRect(), QRectF(52, 0, 676, 340));
    EXPECT_EQ(f.panels.lastInputRegion, QRegion(52, 0, 676, 340));

    // A banner row, as the open panel reports it (its view writes the row while a meeting is
    // current), adds to it on every tab; the module's share goes with its tab.
    f.calendars
        .add(QStringLiteral("work/standup"), QStringLiteral("Standup"), f.scheduler.now().addSecs(600),
             f.scheduler.now().addSecs(1200))
        .location = QStringLiteral("https://zoom.us/j/1");
    f.meetings.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->vm().bannerHeight() == 50; }, 10000));
    c->vm().setTab(NotchTab::Dashboard);
    NotchFixture::settle();
    EXPECT_EQ(panel.interactiveRect(), QRectF(52, 0, 676, 366));
    f.meetings.stop();
}

TEST_F(NotchControllerTest, HoverOpensAndLeavingClosesButNotWhileAButtonIsHeld)
{
    auto c = make();
    const QPointF pill(960, 10);
    const QPointF away(960, 700);

    // Entering with a button held (a drag passing over) does not open.
    f.pointer.held = Qt::LeftButton;
    f.pointer.moveTo(pill);
    f.scheduler.advance(0.5);
    EXPECT_FALSE(c->vm().isOpen());
    f.pointer.moveTo(away);
    f.pointer.held = Qt::NoButton;

    f.pointer.moveTo(pill);
    EXPECT_TRUE(c->hoverBus().hasLocation());
    EXPECT_EQ(c->hoverBus().locationOrOrigin(), QPointF(390, 10));
    f.scheduler.advance(0.12);
    ASSERT_TRUE(c->vm().isOpen());

    // Inside the open panel (below the closed pill) the pointer is still in.
    f.pointer.moveTo(QPointF(700, 250));
    f.scheduler.advance(1.0);
    EXPECT_TRUE(c->vm().isOpen());

    f.pointer.moveTo(away);
    EXPECT_FALSE(c->hoverBus().hasLocation());
    f.scheduler.advance(0.32);
    EXPECT_FALSE(c->vm().isOpen());
}

// The panel takes the keyboard only when the keyboard opened it (the hot key, with its press's
// time) or a press lands on the open panel; hover leaves the keyboard where it was, and every
// close gives it back.
TEST_F(NotchControllerTest, OnlyTheKeyboardOrAPressOnThePanelTakesTheKeyboard)
{
    auto c = make();
    const QPointF pill(960, 10);
    f.pointer.moveTo(pill);
    f.scheduler.advance(0.12);
    ASSERT_TRUE(c->vm().isOpen());
    EXPECT_TRUE(f.panels.focused.isEmpty()) << "hover took the keyboard";

    // A press on the open panel aims at it; the presses after ask nothing while it holds the keys.
    const QPoint inside(390, 150);
    for (int press = 0; press < 3; ++press) {
        QTest::mousePress(&c->panel(), Qt::LeftButton, {}, inside);
        QTest::mouseRelease(&c->panel(), Qt::LeftButton, {}, inside);
    }
    EXPECT_EQ(f.panels.focused, QList<QWindow *>{&c->panel()});
    EXPECT_EQ(f.panels.focusRequests, 1);
    // The keyboard taken away meanwhile, the next press asks again.
    f.panels.focused.clear();
    QTest::mousePress(&c->panel(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(&c->panel(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(f.panels.focused, QList<QWindow *>{&c->panel()});
    EXPECT_EQ(f.panels.focusRequests, 2);
    c->vm().close();
    EXPECT_TRUE(f.panels.focused.isEmpty());

    c->vm().openFromKeyboard(4242);
    EXPECT_EQ(f.panels.focused, QList<QWindow *>{&c->panel()});
    EXPECT_EQ(f.panels.focusTime, 4242u) << "the hot key's press time goes with the request";
    c->vm().close();
    EXPECT_TRUE(f.panels.focused.isEmpty());

    // Opened otherwise (a click on the notch, the menu, an agent), it leaves the keyboard.
    c->tapClosed();
    ASSERT_TRUE(c->vm().isOpen());
    EXPECT_TRUE(f.panels.focused.isEmpty());
    c->vm().close();
    c->openForAgents();
    EXPECT_TRUE(f.panels.focused.isEmpty());
}

// The hot key opens the panel with a close armed for 10 s; a pointer arriving over it with a
// button down (the click that lands as it arrives) is inside all the same, so the panel stays.
TEST_F(NotchControllerTest, APanelUnderThePointerNeverClosesItselfWhateverTheButtonsDid)
{
    struct Case {
        const char *name;
        bool releasedInside;
    } cases[] = {{"click lands as the pointer arrives", true}, {"button still held", false}};
    for (const Case &k : cases) {
        auto c = make();
        f.pointer.moveTo(QPointF(960, 900));
        c->vm().open(std::nullopt);
        c->vm().scheduleIdleClose(AppDelegate::hotkeyIdleClose);
        f.pointer.held = Qt::LeftButton;
        f.pointer.moveTo(QPointF(960, 150));
        if (k.releasedInside)
            f.pointer.release(Qt::LeftButton);
        f.scheduler.advance(AppDelegate::hotkeyIdleClose + 5);
        EXPECT_TRUE(c->vm().isOpen()) << k.name;
        EXPECT_TRUE(c->vm().isMouseInside()) << k.name;
        // Leaving still closes it.
        f.pointer.held = Qt::NoButton;
        f.pointer.moveTo(QPointF(960, 900));
        f.scheduler.advance(NotchViewModel::exitCloseDelay);
        EXPECT_FALSE(c->vm().isOpen()) << k.name;
    }
}

TEST_F(NotchControllerTest, ClicksElsewhereCloseAnOpenUnpinnedPanel)
{
    auto c = make();
    struct Case {
        const char *name;
        QPointF at;
        Qt::MouseButton button;
        bool pinned;
        bool menu;
        bool closes;
    } cases[] = {
        {"left click elsewhere", {100, 900}, Qt::LeftButton, false, false, true},
        {"right click elsewhere", {100, 900}, Qt::RightButton, false, false, true},
        {"middle click", {100, 900}, Qt::MiddleButton, false, false, false},
        {"inside the panel frame, outside the shape", {600, 400}, Qt::LeftButton, false, false, false},
        {"pinned", {100, 900}, Qt::LeftButton, true, false, false},
        {"menu tracking", {100, 900}, Qt::LeftButton, false, true, false},
    };
    for (const Case &k : cases) {
        c->vm().open(std::nullopt);
        c->vm().setPinnedOpen(k.pinned);
        c->setMenuTracking(k.menu);
        f.pointer.at = k.at;
        f.pointer.press(k.button);
        f.pointer.release(k.button);
        EXPECT_EQ(!c->vm().isOpen(), k.closes) << k.name;
        c->setMenuTracking(false);
        c->vm().close();
    }
}

// Closed, the notch takes a click only on what it draws and on the screen's top edge above it,
// like a hot corner: a click beside the pill or on the hidden notch's strip belongs to the window
// below (a maximised window's title bar). Without a compositor X11 clips the window's input to
// its drawn shape, so where the top edge is not drawn the controller takes the press itself;
// with one, the window's input region holds the edge.
TEST_F(NotchControllerTest, TheClosedNotchTakesClicksOnlyWhereItDrawsAndOnTheTopEdge)
{
    f.settings.setOpenOnHover(false);
    struct Case {
        const char *name;
        ExternalNotchStyle style;
        bool composited;
        QPointF at;
        Qt::MouseButton button;
        bool inputRegion; // the window's input region holds the point
        bool opensHere; // the controller opens the panel on the global press
    } cases[] = {
        {"hidden: the top edge", ExternalNotchStyle::Hidden, false, {960, 0}, Qt::LeftButton, true, true},
        {"hidden: the edge's second row, at the margin",
         ExternalNotchStyle::Hidden,
         false,
         {1061, 1},
         Qt::LeftButton,
         true,
         true},
        {"hidden: right button on the edge", ExternalNotchStyle::Hidden, false, {960, 0}, Qt::RightButton, true, false},
        {"hidden: just below the edge", ExternalNotchStyle::Hidden, false, {960, 2}, Qt::LeftButton, false, false},
        {"hidden: the undrawn strip", ExternalNotchStyle::Hidden, false, {960, 10}, Qt::LeftButton, false, false},
        {"hidden: the edge beside the notch",
         ExternalNotchStyle::Hidden,
         false,
         {1063, 0},
         Qt::LeftButton,
         false,
         false},
        {"hidden: elsewhere", ExternalNotchStyle::Hidden, false, {100, 500}, Qt::LeftButton, false, false},
        {"pill: beside the pill", ExternalNotchStyle::Pill, false, {960, 20}, Qt::LeftButton, false, false},
        {"pill: the edge above it", ExternalNotchStyle::Pill, false, {900, 0}, Qt::LeftButton, true, true},
        {"pill: on the pill, the window's own", ExternalNotchStyle::Pill, false, {960, 4}, Qt::LeftButton, true, false},
        {"full: the window's own", ExternalNotchStyle::Full, false, {960, 10}, Qt::LeftButton, true, false},
        {"full: the margin beside the body", ExternalNotchStyle::Full, false, {1060, 20}, Qt::LeftButton, false, false},
        {"composited: the edge is the window's own",
         ExternalNotchStyle::Hidden,
         true,
         {960, 0},
         Qt::LeftButton,
         true,
         false},
        {"composited: the undrawn strip", ExternalNotchStyle::Hidden, true, {960, 10}, Qt::LeftButton, false, false},
    };
    for (const Case &k : cases) {
        f.settings.setExternalNotchStyle(k.style);
        f.panels.composited = k.composited;
        auto c = make();
        if (k.style == ExternalNotchStyle::Hidden)
            EXPECT_TRUE(c->panel().drawnRegion().isEmpty()) << k.name << ": nothing drawn";
        const QPoint local = (k.at - QPointF(c->panel().position())).toPoint();
        EXPECT_EQ(f.panels.lastInputRegion.contains(local), k.inputRegion) << k.name;
        EXPECT_EQ(c->panel().inputRegion(), f.panels.lastInputRegion) << k.name;
        f.pointer.moveTo(k.at);
        f.pointer.press(k.button);
        f.pointer.release(k.button);
        EXPECT_EQ(c->vm().isOpen(), k.opensHere) << k.name;
    }
}

TEST_F(NotchControllerTest, EscapeClosesWhenNoViewTakesIt)
{
    auto c = make();
    c->vm().open(NotchTab::Settings);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&c->panel(), &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(c->vm().isOpen());
}

TEST_F(NotchControllerTest, AFocusedItemThatTakesEscapeKeepsThePanelOpen)
{
    struct EscapeTaker : QQuickItem {
        void keyPressEvent(QKeyEvent *event) override { event->setAccepted(event->key() == Qt::Key_Escape); }
    };
    auto c = make();
    c->vm().open(NotchTab::Settings);
    EscapeTaker taker;
    taker.setParentItem(c->panel().contentItem());
    taker.forceActiveFocus();
    ASSERT_TRUE(taker.hasActiveFocus());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&c->panel(), &escape);
    EXPECT_TRUE(c->vm().isOpen());

    taker.setFocus(false);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&c->panel(), &again);
    EXPECT_FALSE(c->vm().isOpen());
}

TEST_F(NotchControllerTest, TearDownLeavesThePanelInert)
{
    auto c = make();
    ASSERT_TRUE(c->panel().isVisible());
    c->vm().open(std::nullopt);
    c->tearDown();
    EXPECT_FALSE(c->panel().isVisible());

    // Outside clicks, media and activity changes no longer reach it.
    const int updates = f.panels.inputRegionUpdates;
    f.pointer.at = QPointF(100, 900);
    f.pointer.press(Qt::LeftButton);
    EXPECT_TRUE(c->vm().isOpen());
    f.activities.upsert(activity(QStringLiteral("download"), 66));
    f.setMusicSession(true);
    NotchFixture::settle();
    EXPECT_EQ(f.panels.inputRegionUpdates, updates);
    // State changes no longer call back into the controller.
    c->vm().close();
    EXPECT_EQ(f.panels.inputRegionUpdates, updates);
}

TEST_F(NotchControllerTest, DropsOnTheClosedNotchGoToTheShelf)
{
    auto c = make();
    // A drag of plain text is not taken and opens nothing.
    EXPECT_FALSE(c->dragEnteredClosed({QStringLiteral("text/plain")}));
    EXPECT_FALSE(c->vm().isOpen());

    // A file drag opens the Shelf before the drop.
    EXPECT_TRUE(c->dragEnteredClosed({QStringLiteral("text/uri-list")}));
    EXPECT_TRUE(c->vm().isOpen());
    EXPECT_EQ(c->vm().tab(), NotchTab::Shelf);
    c->vm().close();

    const QString path = f.dir.filePath(QStringLiteral("report.pdf"));
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_TRUE(c->dropOnClosed({QUrl::fromLocalFile(path)}, {}, {}, {}, {}));
    EXPECT_TRUE(c->vm().isOpen());
    EXPECT_EQ(c->vm().tab(), NotchTab::Shelf);
    ASSERT_EQ(f.shelf.count(), 1);
    EXPECT_EQ(f.shelf.items().first().path, path);

    // Nothing usable: the shelf takes nothing and the drop reports it.
    EXPECT_FALSE(c->dropOnClosed({}, QStringLiteral("just words"), {}, {}, {}));

    // A browser's link: only text/x-moz-url (UTF-16, link then title) names it; the text is the
    // title. The shelf takes it (its link file is the shelf's own business).
    const QString moz = QStringLiteral("https://example.org/page\nThe page");
    const QByteArray mozBytes(reinterpret_cast<const char *>(moz.utf16()), moz.size() * 2);
    EXPECT_TRUE(c->dropOnClosed({}, QStringLiteral("The page"), {}, {}, mozBytes));
}

TEST_F(NotchControllerTest, TapRunsTheActivityActionOrOpens)
{
    auto c = make();
    c->tapClosed();
    EXPECT_TRUE(c->vm().isOpen());
    c->vm().close();

    int taps = 0;
    std::function<void()> openPanel;
    LiveActivity meeting = activity(QStringLiteral("meeting"), 66);
    meeting.onTap = [&](std::function<void()> open) {
        ++taps;
        openPanel = std::move(open);
    };
    f.activities.upsert(meeting);
    c->tapClosed();
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(c->vm().isOpen());
    // An action that finds, later, that it cannot be done opens the panel after all.
    ASSERT_TRUE(openPanel);
    openPanel();
    EXPECT_TRUE(c->vm().isOpen());
}

// Tapping the closed notch during a meeting joins it; where nothing opens the link (no web
// browser set up), the tap opens the panel instead, whose banner says why, so the pointer can
// still open the panel for the whole meeting.
TEST_F(NotchControllerTest, AJoinThatOpensNothingOpensThePanelThatSaysWhy)
{
    f.calendars.holdAnswers = true;
    f.calendars
        .add(QStringLiteral("work/standup"), QStringLiteral("Standup"), f.scheduler.now().addSecs(60),
             f.scheduler.now().addSecs(900))
        .location = QStringLiteral("https://meet.google.com/abc-defg-hij");
    f.meetings.start();
    f.calendars.answer();
    ASSERT_TRUE(f.meetings.hasCurrent());
    auto c = make();
    struct Case {
        const char *name;
        OpenOutcome outcome;
        bool opens;
    } cases[] = {{"the link opened", OpenOutcome::opened, false},
                 {"no web browser", OpenOutcome::noApplication, true},
                 {"the browser did not start", OpenOutcome::notStarted, true}};
    for (const Case &k : cases) {
        f.layers.opener.outcome = k.outcome;
        f.layers.opener.web.clear();
        c->tapClosed();
        EXPECT_EQ(f.layers.opener.web.size(), 1) << k.name;
        EXPECT_EQ(c->vm().isOpen(), k.opens) << k.name;
        EXPECT_EQ(
            f.meetings.joinProblem(),
            UrlOpener::failureText(k.outcome, OpenTarget::link, QStringLiteral("https://meet.google.com/abc-defg-hij")))
            << k.name;
        c->vm().close();
    }
    f.meetings.stop();
}

TEST_F(NotchControllerTest, AFullScreenWindowHidesThePanelOfItsScreen)
{
    // Docks and windows a few points short never count.
    f.windows.windows = {{QRectF(0, 0, 1920, 1080), false}, {QRectF(0, 0, 1916, 1080), true}};
    auto c = make();
    EXPECT_FALSE(c->fullscreenSuppressed());
    EXPECT_TRUE(c->panel().isVisible());

    c->vm().open(std::nullopt);
    f.windows.windows.append({QRectF(1, 2, 1919, 1078), true});
    f.desktop.switchWorkspace();
    f.scheduler.advance(0.1);
    EXPECT_TRUE(c->fullscreenSuppressed());
    EXPECT_FALSE(c->vm().isOpen());
    EXPECT_FALSE(c->panel().isVisible());

    // A full-screen window on another screen leaves this one alone.
    f.windows.windows = {{QRectF(1920, 0, 1280, 1024), true}};
    f.desktop.switchWorkspace();
    f.scheduler.advance(0.5);
    EXPECT_FALSE(c->fullscreenSuppressed());
    EXPECT_TRUE(c->panel().isVisible());
}

TEST_F(NotchControllerTest, PanelSitsAtTheTopCentreOfItsScreen)
{
    auto c = make(QRectF(1920, 0, 1280, 1024));
    // Closed, only the notch (32 high) and room for its shadow; the origin is the panel's.
    EXPECT_EQ(c->panel().geometry(), QRect(1920 + 250, 0, 780, 48));
    c->vm().open(NotchTab::NowPlaying);
    EXPECT_EQ(c->panel().geometry(), QRect(1920 + 250, 0, 780, 418));
}

// The window is the whole panel from the moment it opens (before the opening's first frame)
// until the close animation is over, and only the closed notch's top strip at rest.
TEST_F(NotchControllerTest, TheWindowIsFullHeightOnlyWhileOpenOrSettling)
{
    auto c = make();
    NotchPanel &panel = c->panel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isFullHeight(); }, 5000));
    EXPECT_EQ(panel.geometry().height(), 48);

    for (int opening = 0; opening < 2; ++opening) {
        c->vm().open(NotchTab::NowPlaying);
        EXPECT_TRUE(panel.isFullHeight());
        EXPECT_EQ(panel.geometry().height(), 418);
        // The close animation draws at the full height; the window shrinks once it is over.
        c->vm().close();
        EXPECT_EQ(panel.geometry().height(), 418);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isFullHeight(); }, 5000));
        EXPECT_EQ(panel.geometry(), QRect(570, 0, 780, 48));
        // The views still lay out the whole panel; the window shows its top.
        EXPECT_EQ(panel.rootObject()->height(), 418);
    }

    // A panel placed again (a screen change) keeps the height it has.
    panel.place(NotchRules::panelFrame(QRectF(0, 0, 2560, 1440)));
    EXPECT_EQ(panel.geometry(), QRect(890, 0, 780, 48));
}

// A module view the open panel replaced is given back soon after it went, while the panel
// stays open; another switch in that time waits for the later one, and closing leaves it to the
// release after the close.
TEST_F(NotchControllerTest, WhatAReplacedModuleViewHeldIsGivenBackWhileOpen)
{
    auto c = make();
    NotchViewModel &vm = c->vm();
    vm.open(NotchTab::NowPlaying);
    // As the router reports a replaced view gone at the end of its fade.
    vm.moduleViewLeft();
    f.scheduler.advance(NotchController::switchReleaseDelay - 0.1);
    vm.moduleViewLeft();
    f.scheduler.advance(NotchController::switchReleaseDelay - 0.1);
    EXPECT_EQ(releases, 0);
    f.scheduler.advance(0.2);
    EXPECT_EQ(releases, 1);

    vm.moduleViewLeft();
    vm.close();
    f.scheduler.advance(NotchController::releaseDelay + 1);
    EXPECT_EQ(releases, 2);
    // Closed, a view that goes is the close's to give back.
    vm.moduleViewLeft();
    f.scheduler.advance(NotchController::releaseDelay + 1);
    EXPECT_EQ(releases, 2);
}

// The open panel's shadow is blurred once at rest and kept, so closing and opening again within
// the release's delay blurs nothing; the release then gives the kept blurs back with the views.
TEST_F(NotchControllerTest, TheOpenPanelsShadowIsKeptUntilTheReleaseAfterTheClose)
{
    auto c = make();
    NotchPanel &panel = c->panel();
    auto *body = panel.rootObject()->findChild<NotchShapeItem *>(QStringLiteral("notchBody"));
    ASSERT_TRUE(body);
    const auto openAtRest = [&] {
        c->vm().open(NotchTab::NowPlaying);
        return QTest::qWaitFor(
            [&] {
                panel.grabWindow();
                return !body->moving() && body->shadow().keptBytes() > 0;
            },
            5000);
    };
    const auto closedAtRest = [&] {
        c->vm().close();
        return QTest::qWaitFor([&] { return !panel.isFullHeight(); }, 5000);
    };

    ASSERT_TRUE(openAtRest());
    const int blurs = body->shadow().blurCount();
    ASSERT_TRUE(closedAtRest());
    f.scheduler.advance(NotchController::releaseDelay - 0.1);
    EXPECT_GT(body->shadow().keptBytes(), 0);
    ASSERT_TRUE(openAtRest());
    EXPECT_EQ(body->shadow().blurCount(), blurs) << "opened again before the release: nothing blurred";

    ASSERT_TRUE(closedAtRest());
    f.scheduler.advance(NotchController::releaseDelay + 0.1);
    EXPECT_EQ(body->shadow().keptBytes(), 0);
    ASSERT_TRUE(openAtRest());
    EXPECT_GT(body->shadow().blurCount(), blurs);
}

// A visit of Code Hosting, through the whole panel (the root view's loaders, the first module
// built across frames, a replaced module given back with the real memory release), sends one
// round for three pull requests: the search, three details, three check runs; and nothing in the
// seconds after. Opened on the tab, and arrived at from AI Coding.
TEST_F(NotchControllerTest, AVisitOfCodeHostingSendsOneRound)
{
    const QString api = CodeHostMonitor::standardApiRoot().toString(QUrl::RemovePath);
    const auto sha = [](int n) { return QStringLiteral("%1").arg(n, 40, 16, QLatin1Char('0')); };
    f.layers.http.setResponder([&](const HttpRequest &request) {
        const QString path = request.url.path();
        QJsonObject body;
        if (path == QStringLiteral("/search/issues")) {
            QJsonArray items;
            for (int n = 1; n <= 3; ++n)
                items.append(QJsonObject{
                    {QStringLiteral("id"), 1000 + n},
                    {QStringLiteral("number"), n},
                    {QStringLiteral("title"), QStringLiteral("Pull %1").arg(n)},
                    {QStringLiteral("html_url"), QStringLiteral("https://github.com/o/r/pull/%1").arg(n)},
                    {QStringLiteral("repository_url"), QString(api + QStringLiteral("/repos/o/r"))},
                    {QStringLiteral("user"), QJsonObject{{QStringLiteral("login"), QStringLiteral("user%1").arg(n)}}},
                    {QStringLiteral("pull_request"),
                     QJsonObject{
                         {QStringLiteral("url"), QString(api + QStringLiteral("/repos/o/r/pulls/%1").arg(n))}}}});
            body = {{"total_count", 3}, {"items", items}};
        } else if (path.startsWith(QStringLiteral("/repos/o/r/pulls/"))) {
            body = {{"head", QJsonObject{{"sha", sha(path.section(QLatin1Char('/'), -1).toInt())}}}};
        } else {
            body = {{"total_count", 1},
                    {"check_runs", QJsonArray{QJsonObject{{"status", "completed"}, {"conclusion", "success"}}}}};
        }
        return FakeHttpClient::response(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    });
    // Other features of the panel may send their own; only the code host's are counted.
    const auto sent = [&] {
        int count = 0;
        for (const auto &request : f.layers.http.sent())
            count += request.request.url.host() == CodeHostMonitor::standardApiRoot().host();
        return count;
    };
    bool saved = false;
    f.features.get<IntegrationsStore>()->commitGitHubToken(QStringLiteral("ghp_secret"), [&](bool) { saved = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 10000));

    auto c = std::make_unique<NotchController>(FakeScreens::screen(QStringLiteral("A"), screenFrame), f.platform());
    NotchFixture::settle();
    NotchViewModel &vm = c->vm();
    // What a timer set off runs on the pool and comes back to the main thread: both drained,
    // twice over for a result that starts more work.
    const auto drain = [] {
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
            NotchFixture::settle();
        }
    };
    const auto visit = [&](const std::function<void()> &show, int before) {
        show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent() >= before + 7; }, 10000));
        for (double step : {0.3, 0.7, 1.0, 2.0}) {
            f.scheduler.advance(step);
            drain();
            EXPECT_EQ(sent(), before + 7) << "after " << step << " s more";
        }
    };
    visit([&] { vm.open(NotchTab::CodeHosting); }, 0);
    vm.close();
    f.scheduler.advance(NotchController::releaseDelay + 1);
    vm.open(NotchTab::AICoding);
    // Shown, not just being built: a switch away from a module still being built keeps the one
    // on show, and the Code Hosting view that stayed would rightly send nothing new.
    const auto shownModule = [&] {
        auto *root = c->panel().rootObject();
        auto *router = root ? root->findChild<QQuickItem *>(QStringLiteral("moduleRouter")) : nullptr;
        auto *module = router ? router->property("module").value<QQuickItem *>() : nullptr;
        return module ? module->objectName() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownModule() == QStringLiteral("developerView"); }, 10000))
        << qPrintable(shownModule());
    drain();
    EXPECT_EQ(sent(), 7);
    visit([&] { vm.setTab(NotchTab::CodeHosting); }, 7);
}

// The drawn notch and the rectangle that takes the pointer follow one wing rule: for every
// closed look, the interactive rectangle is the drawn body widened by its 4-pixel margins, and
// what takes a click is what is drawn and the top edge across that rectangle.
using NotchOutlineMatchesInput = NotchControllerTest;
TEST_F(NotchOutlineMatchesInput, ClosedBodyAndInteractiveRectangleAgree)
{
    struct Case {
        const char *name;
        bool musicInNotch;
        bool session;
        std::optional<double> activityWing;
        double wing;
    };
    const Case cases[] = {
        {"idle", false, false, std::nullopt, 0},
        {"music setting without a session", true, false, std::nullopt, 0},
        {"music", true, true, std::nullopt, NotchRules::musicWingWidth},
        {"activity", false, false, 78, 78},
        {"narrow activity over music", true, true, 20, 20},
    };
    for (const Case &c : cases) {
        f.settings.setShowMusicInNotch(c.musicInNotch);
        f.setMusicSession(c.session);
        f.activities.remove(QStringLiteral("probe"));
        if (c.activityWing)
            f.activities.upsert(activity(QStringLiteral("probe"), *c.activityWing));
        NotchFixture::settle();
        auto controller = make();
        const QRectF body = controller->panel().drawnBody();
        EXPECT_EQ(controller->vm().closedWing(), c.wing) << c.name;
        EXPECT_EQ(body.width(), controller->vm().notchWidth() + 2 * c.wing) << c.name;
        EXPECT_EQ(controller->panel().interactiveRect(), body.adjusted(-4, 0, 4, 0)) << c.name;
        // Clicks reach what is drawn and the top edge across the rectangle, nothing more.
        const QRect edge(body.adjusted(-4, 0, 4, 0).toAlignedRect().x(), 0, int(body.width()) + 8, 2);
        const QRegion input = f.panels.lastInputRegion;
        EXPECT_TRUE((input - controller->panel().drawnRegion() - edge).isEmpty()) << c.name;
        EXPECT_TRUE(input.contains(edge)) << c.name;
    }
}
