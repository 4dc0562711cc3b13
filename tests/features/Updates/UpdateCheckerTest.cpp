/*
 * Tests the update checker as a state machine driven from two sides: the user's calls (check,
 * update now, open the notes) and the outcomes its controller reports. The Checker helper pairs a
 * checker with a fake controller, so a test can play both sides. The card tests turn a status into
 * an icon, texts and at most one control, first through a plain function and then through the
 * checker. The last test covers the sweep of the progress bar, which depends on a time and a width
 * alone.
 */
#include "DS.h"
#include "FakeUpdaterController.h"
#include "FakeUrlOpener.h"
#include "Lucide.h"
#include "UpdateChecker.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using Status = UpdateChecker::Status;
using Kind = UpdateStatus;

namespace {
// The checker takes ownership of the fake controller; the bare pointer beside it lets tests report
// outcomes and read the counters. It stays null when withController is false, so such tests may
// call the checker only. The opener is declared before the checker and so outlives it.
struct Checker {
    FakeUrlOpener opener;
    FakeUpdaterController *controller = nullptr;
    std::unique_ptr<UpdateChecker> checker;

    explicit Checker(bool withController = true, bool installs = true)
    {
        std::unique_ptr<FakeUpdaterController> made;
        if (withController) {
            made = std::make_unique<FakeUpdaterController>();
            made->installs = installs;
            // The pointer has to be taken before the move below, which leaves made empty.
            controller = made.get();
        }
        checker = std::make_unique<UpdateChecker>(std::move(made), opener);
    }

    // Brings the checker into a state through the events that lead there.
    void reach(const Status &status)
    {
        // The events assume a fresh, idle checker whose controller can install. From another state
        // they could end elsewhere: a found update, for one, is ignored while an install runs.
        switch (status.kind) {
        case Kind::Idle:
            break;
        case Kind::Checking:
            checker->check();
            break;
        case Kind::UpToDate:
            controller->reportNone();
            break;
        case Kind::Available:
            controller->reportFound(status.version, status.releaseNotes);
            break;
        case Kind::Updating:
            // The offer comes first, as it would for a user, though updateNow() also starts an
            // install from idle.
            controller->reportFound(QStringLiteral("1.9"));
            checker->updateNow();
            break;
        }
        // A failed ASSERT leaves just this function. The caller goes on with the checker in the
        // wrong state, so its own checks may fail as well.
        ASSERT_EQ(checker->status(), status);
    }
};

// One status of each kind. The offered 1.9 differs from the 2.0 reported in the event table, so a
// replaced offer can be told from a kept one.
const Status kStates[] = {Status::idle(), Status::checking(), Status::upToDate(),
                          Status::available(QStringLiteral("1.9")), Status::updating()};
}

TEST(UpdateChecker, StartsIdleWithTheBuildsVersionAndStartsItsControllerAtLaunch)
{
    Checker c;
    EXPECT_EQ(c.checker->status(), Status::idle());
    EXPECT_EQ(c.checker->currentVersion(), QStringLiteral("3.13.0"));
    EXPECT_EQ(c.controller->starts, 0);
    EXPECT_EQ(c.controller->checks, 0);
    // start() is passed on to the controller and asks for no check itself, so the count of checks
    // stays at zero.
    c.checker->start();
    EXPECT_EQ(c.controller->starts, 1);
    EXPECT_EQ(c.controller->checks, 0);
}

// Every event from every state: the outcome table of the checker.
TEST(UpdateChecker, EachOutcomeMovesEveryStateWhereItShould)
{
    // The expected state is a function of the earlier one because a found update depends on it: it
    // is ignored during an install. The other four events lead to the same state from everywhere.
    struct Event {
        const char *name;
        std::function<void(Checker &)> fire;
        // The state after it, given the state before.
        std::function<Status(const Status &)> to;
    };
    // Five events from five states make 25 runs. An aborted or empty check ends an install too, so
    // the checker can't stay stuck in updating.
    const Event events[] = {
        {"check", [](Checker &c) { c.checker->check(); }, [](const Status &) { return Status::checking(); }},
        {"update now", [](Checker &c) { c.checker->updateNow(); }, [](const Status &) { return Status::updating(); }},
        {"found 2.0",
         [](Checker &c) { c.controller->reportFound(QStringLiteral("2.0"), QUrl(QStringLiteral("https://x.org/2"))); },
         [](const Status &from) {
             return from.kind == Kind::Updating
                        ? from
                        : Status::available(QStringLiteral("2.0"), QUrl(QStringLiteral("https://x.org/2")));
         }},
        {"none found", [](Checker &c) { c.controller->reportNone(); },
         [](const Status &) { return Status::upToDate(); }},
        {"aborted", [](Checker &c) { c.controller->reportAborted(); }, [](const Status &) { return Status::idle(); }},
    };
    for (const Event &event : events) {
        for (const Status &from : kStates) {
            // A new checker for each pair keeps the events of one run out of the next.
            Checker c;
            c.reach(from);
            // The spy starts after reach(), so the signals on the way to the starting state aren't
            // counted.
            QSignalSpy spy(c.checker.get(), &UpdateChecker::statusChanged);
            event.fire(c);
            EXPECT_EQ(c.checker->status(), event.to(from)) << event.name << " from " << int(from.kind);
            // The header offers its button exactly while an update is on offer or installing.
            const Kind now = c.checker->status().kind;
            EXPECT_EQ(c.checker->offersUpdate(), now == Kind::Available || now == Kind::Updating);
            // Every outcome is told, also an equal one; only a found update while installing is not.
            const bool kept = std::string(event.name) == "found 2.0" && from.kind == Kind::Updating;
            EXPECT_EQ(spy.count(), kept ? 0 : 1) << event.name << " from " << int(from.kind);
        }
    }
}

TEST(UpdateChecker, ACheckAsksTheControllerOnceAndTheHeaderFollowsTheOffer)
{
    Checker c;
    c.checker->check();
    EXPECT_EQ(c.controller->checks, 1);
    EXPECT_FALSE(c.checker->offersUpdate());
    c.controller->reportFound(QStringLiteral("3.14.0"));
    EXPECT_TRUE(c.checker->offersUpdate());
    EXPECT_EQ(c.checker->statusDetail(), QStringLiteral("3.14.0"));
    // An install is also asked for through the controller's check, so the count goes to two. The
    // header keeps its offer until the controller reports that it aborted.
    c.checker->updateNow();
    EXPECT_EQ(c.controller->checks, 2);
    EXPECT_TRUE(c.checker->offersUpdate());
    c.controller->reportAborted();
    EXPECT_FALSE(c.checker->offersUpdate());
}

// Without a controller nothing can end an update or a check, so neither begins.
TEST(UpdateChecker, WithoutAControllerOrOneThatInstallsNothingBeginsThatCannotEnd)
{
    Checker none(false);
    QSignalSpy spy(none.checker.get(), &UpdateChecker::statusChanged);
    none.checker->start();
    none.checker->check();
    none.checker->updateNow();
    EXPECT_EQ(none.checker->status(), Status::idle());
    EXPECT_EQ(spy.count(), 0);

    // This controller can announce an update but not install it. updateNow() then leaves the offer
    // as it is and doesn't ask the controller for anything.
    Checker notifies(true, false);
    notifies.controller->reportFound(QStringLiteral("3.14.0"));
    notifies.checker->updateNow();
    EXPECT_EQ(notifies.checker->status(), Status::available(QStringLiteral("3.14.0")));
    EXPECT_EQ(notifies.controller->checks, 0);
}

TEST(UpdateChecker, ARepeatedStatusNotifiesAgain)
{
    // Both outcomes are reported twice in a row, and the repeats signal although the status value
    // stays equal.
    Checker c;
    QSignalSpy spy(c.checker.get(), &UpdateChecker::statusChanged);
    c.controller->reportNone();
    c.controller->reportNone();
    EXPECT_EQ(spy.count(), 2);
    c.controller->reportAborted();
    c.controller->reportAborted();
    EXPECT_EQ(spy.count(), 4);
}

// An outcome from another thread changes the status only once the main thread runs it, and the
// "keep updating" rule reads the status there, not on the caller's thread.
TEST(UpdateChecker, OutcomesFromAnotherThreadLandOnTheMainThread)
{
    Checker c;
    c.controller->reportFound(QStringLiteral("1.9"));
    c.checker->updateNow();
    QSignalSpy spy(c.checker.get(), &UpdateChecker::statusChanged);
    // A direct connection runs the lambda on the thread that emits the signal, so seenOn names
    // that thread. A queued one would run on the receiver's thread and prove nothing.
    QThread *seenOn = nullptr;
    QObject::connect(
        c.checker.get(), &UpdateChecker::statusChanged, c.checker.get(), [&] { seenOn = QThread::currentThread(); },
        Qt::DirectConnection);

    std::unique_ptr<QThread> worker(QThread::create([&] {
        c.controller->reportFound(QStringLiteral("2.0"));
        c.controller->reportNone();
    }));
    worker->start();
    // wait() blocks the main thread without running its event loop, so both outcomes are still
    // queued when it returns and the status must be untouched.
    worker->wait();
    EXPECT_EQ(c.checker->status(), Status::updating());
    EXPECT_EQ(spy.count(), 0);

    // The queued outcomes now run in the order they were reported: 2.0 is dropped without a
    // signal, then "none found" ends the install with the single one.
    QCoreApplication::processEvents();
    // Still updating when the valid update arrived; then nothing new.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(c.checker->status(), Status::upToDate());
    EXPECT_EQ(seenOn, QThread::currentThread());
}

TEST(UpdateChecker, ReleaseNotesOpenOnlyTheOfferedReleasesWebPage)
{
    Checker c(true, false);
    // Nothing is on offer yet, so there is no page to open.
    c.checker->openReleaseNotes();
    EXPECT_TRUE(c.opener.web.isEmpty());
    c.controller->reportFound(QStringLiteral("3.14.0"), QUrl(QStringLiteral("https://halyn.example/3.14")));
    c.checker->openReleaseNotes();
    ASSERT_EQ(c.opener.web.size(), 1);
    EXPECT_EQ(c.opener.web[0], QUrl(QStringLiteral("https://halyn.example/3.14")));
    // The link goes with the offer: once no update is reported, the page of the earlier one can't
    // be opened any more.
    c.controller->reportNone();
    c.checker->openReleaseNotes();
    EXPECT_EQ(c.opener.web.size(), 1);
}

// The card per state: tile, title, subtitle and control, for each kind of controller.
TEST(UpdateCardLook, EachStateDrawsItsTileTextsAndOneAction)
{
    using C = UpdateCardLook::Controller;
    const QColor blue(120, 170, 235);
    // The first five fields go into UpdateCardLook::of(); the rest are what should come out.
    struct Case {
        UpdateStatus status;
        QString offered;
        bool notes;
        QString installed;
        C controller;
        QStringList icon;
        QColor tone;
        bool filled;
        QString title;
        bool badge;
        QString subtitle;
        UpdateControl control;
        QString controlText;
        bool progress;
    };
    // With the first controller flag off, the idle card has no button and points to the package
    // manager. With the second on, an offer shows Update Now, even when it has release notes. With
    // the second off, an offer shows Release Notes if there is a page and no control otherwise.
    // The updating row is the one with progress.
    const Case cases[] = {
        {Kind::Idle,
         {},
         false,
         "3.13.0",
         C{true, false},
         Lucide::refresh(),
         DS::textSecondary(),
         false,
         "Halyn 3.13.0",
         false,
         "You're on the latest checked build",
         UpdateControl::Check,
         "Check",
         false},
        {Kind::Idle,
         {},
         false,
         "0",
         C{true, true},
         Lucide::refresh(),
         DS::textSecondary(),
         false,
         "Halyn 0",
         false,
         "You're on the latest checked build",
         UpdateControl::Check,
         "Check",
         false},
        {Kind::Idle,
         {},
         false,
         "3.13.0",
         C{false, false},
         Lucide::refresh(),
         DS::textSecondary(),
         false,
         "Halyn 3.13.0",
         false,
         "Updates come through your package manager",
         UpdateControl::None,
         "",
         false},
        {Kind::Checking,
         {},
         false,
         "3.13.0",
         C{true, false},
         Lucide::refresh(),
         DS::textSecondary(),
         false,
         "Checking for updates…",
         false,
         "Halyn 3.13.0",
         UpdateControl::None,
         "",
         false},
        {Kind::UpToDate,
         {},
         false,
         "0",
         C{true, false},
         Lucide::check(),
         DS::batteryGreen(),
         true,
         "Halyn is up to date",
         false,
         "Version 0 · checked just now",
         UpdateControl::Refresh,
         "",
         false},
        {Kind::Available, "3.14.0", true, "3.13.0", C{true, false}, Lucide::download(), blue, false, "Update available",
         true, "Version 3.14.0 · update with your package manager", UpdateControl::ReleaseNotes, "Release Notes",
         false},
        {Kind::Available, "3.14.0", false, "3.13.0", C{true, false}, Lucide::download(), blue, false,
         "Update available", true, "Version 3.14.0 · update with your package manager", UpdateControl::None, "", false},
        {Kind::Available, "3.14.0", true, "3.13.0", C{true, true}, Lucide::download(), blue, false, "Update available",
         true, "Version 3.14.0 · ready to install", UpdateControl::UpdateNow, "Update Now", false},
        {Kind::Updating,
         {},
         false,
         "3.13.0",
         C{true, true},
         Lucide::download(),
         blue,
         false,
         "Downloading update…",
         false,
         "Halyn will relaunch when it's ready",
         UpdateControl::None,
         "",
         true},
    };
    for (const Case &c : cases) {
        const UpdateCardLook look = UpdateCardLook::of(c.status, c.offered, c.notes, c.installed, c.controller);
        // Titles repeat between rows, so the subtitle is added to tell in a failure which row it
        // was.
        const std::string name = c.title.toStdString() + " / " + c.subtitle.toStdString();
        EXPECT_EQ(look.icon, c.icon) << name;
        EXPECT_EQ(look.tone, c.tone) << name;
        EXPECT_EQ(look.filled, c.filled) << name;
        EXPECT_EQ(look.title, c.title) << name;
        EXPECT_EQ(look.badge, c.badge) << name;
        EXPECT_EQ(look.subtitle, c.subtitle) << name;
        EXPECT_EQ(look.control, c.control) << name;
        EXPECT_EQ(look.controlText, c.controlText) << name;
        EXPECT_EQ(look.progress, c.progress) << name;
        // The tint follows the tile's colour.
        EXPECT_EQ(look.tint, c.status == Kind::Idle || c.status == Kind::Checking ? QColor(Qt::white) : c.tone) << name;
    }
}

TEST(UpdateCardLook, TheCheckersCardFollowsItsStatus)
{
    // The controller can't install, so an offer with a link leads to the notes button, not to
    // Update Now.
    Checker c(true, false);
    QSignalSpy spy(c.checker.get(), &UpdateChecker::statusChanged);
    EXPECT_EQ(c.checker->card().control, UpdateControl::Check);
    c.controller->reportFound(QStringLiteral("3.14.0"), QUrl(QStringLiteral("https://halyn.example/3.14")));
    EXPECT_EQ(c.checker->card().control, UpdateControl::ReleaseNotes);
    EXPECT_EQ(c.checker->card().subtitle, QStringLiteral("Version 3.14.0 · update with your package manager"));
    EXPECT_EQ(spy.count(), 1);
}

// The bar's segment: 0.4 of the track, swept over the other 0.6 on sin(1.7 t).
TEST(IndeterminateBar, TheSegmentSweepsTheTrackOnTheClockAndStaysInside)
{
    // With a track of 200 the segment is 80 wide and its left edge has 120 to travel. The offset
    // follows 60 + 60 · sin(1.7 t).
    const double w = 200;
    const double travel = w - 0.4 * w;
    // A quarter of a period, about 0.92 seconds, is where the sine first reaches 1.
    const double quarter = std::numbers::pi / 2 / 1.7;
    struct Case {
        double time;
        double offset;
    };
    // The segment starts in the middle at 60, reaches 120 after one quarter and 0 after three, and
    // is back at 60 after four.
    const Case cases[] = {
        {0, travel / 2},
        {quarter, travel},
        {3 * quarter, 0},
        {4 * quarter, travel / 2},
        // A full cycle later it is where it was.
        {quarter + 2 * std::numbers::pi / 1.7, travel},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(IndeterminateBar::offset(c.time, w), c.offset, 1e-6) << c.time;
    // Ten seconds hold about 2.7 periods, and the small steps test positions between the turning
    // points. The upper bound leaves a little room for rounding.
    for (double t = 0; t < 10; t += 0.033) {
        const double x = IndeterminateBar::offset(t, w);
        EXPECT_GE(x, 0);
        EXPECT_LE(x, travel + 1e-9);
    }
    // Input that gives no position yields 0: a track without width has no room to travel, and a
    // time that is not a number must not come out as the offset.
    EXPECT_EQ(IndeterminateBar::offset(1, 0), 0);
    EXPECT_EQ(IndeterminateBar::offset(std::nan(""), w), 0);
}
