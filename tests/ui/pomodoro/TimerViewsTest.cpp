#include "FakeEventSound.h"
#include "FakeReminderSource.h"
#include "FeatureRegistry.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "RemindersStore.h"
#include "TimerManager.h"
#include "TimerTabState.h"
#include "UserDefaults.h"
#include "design/FrameTicker.h"
#include "pomodoro/TimerRing.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace timerviews_tests {

TEST(TimerRing, LineWidthAndTheShareDrawn)
{
    EXPECT_EQ(TimerRing::lineWidthFor(100), 5);
    EXPECT_EQ(TimerRing::lineWidthFor(101), 6);
    EXPECT_EQ(TimerRing::lineWidthFor(92), 5);
    EXPECT_EQ(TimerRing::lineWidthFor(144), 6);
    const struct {
        double fraction;
        double shown;
    } cases[] = {{-1, 0.001}, {0, 0.001}, {0.5, 0.5}, {1.3, 1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TimerRing::shownFraction(c.fraction), c.shown) << c.fraction;
}

// The notice's wings over the real timer: what they show at their refresh, frozen while paused.
class TimerWings : public ::testing::Test {
protected:
    void SetUp() override
    {
        time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
        FrameTicker::setDefaultTimeSource(&time, &time);
        ui.install(&timer);
    }
    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }
    QQuickItem *show(const char *file)
    {
        view.setInitialProperties({{"timer", QVariant::fromValue<QObject *>(&timer)}});
        EXPECT_TRUE(ui.load(QStringLiteral("pomodoro/%1").arg(QLatin1String(file))));
        return view.rootObject();
    }

    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeEventSound sound;
    TimerManager timer{&activities, time, time, sound};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(TimerWings, TheTimeLeftIsTruncatedAndFreezesWhilePaused)
{
    timer.startPomodoro({});
    QQuickItem *root = show("TimerActivityTrailing");
    ASSERT_TRUE(root);
    QQuickItem *text = findItem(root, "timerWingTime");
    ASSERT_TRUE(text);
    time.advance(1.5);
    EXPECT_EQ(text->property("text").toString(), "24:59");
    timer.pause(); // 1498.5 s left
    EXPECT_EQ(text->property("text").toString(), "24:58");
    time.advance(600);
    EXPECT_EQ(text->property("text").toString(), "24:58");
    timer.stop();
    timer.startCountdown(5400, {});
    time.advance(1);
    EXPECT_EQ(text->property("text").toString(), "1:29:59");
}

TEST_F(TimerWings, TheRingShrinksToADotAtTheEnd)
{
    timer.startCountdown(100, {});
    QQuickItem *root = show("TimerActivityLeading");
    ASSERT_TRUE(root);
    QQuickItem *arc = findItem(root, "timerWingArc");
    ASSERT_TRUE(arc);
    time.advance(50);
    EXPECT_NEAR(arc->property("fraction").toDouble(), 0.5, 0.011);
    time.setNow(time.now().addSecs(80)); // past the end, the completion not yet run
    time.advance(1);
    EXPECT_LT(arc->property("fraction").toDouble(), 0.002);
}

// The timer module in a window as large as the open panel's module area (below the tab bar),
// over the real timer and the reminders store on a fake source with five open reminders.
class TimerSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
        FrameTicker::setDefaultTimeSource(&time, &time);
        source.addList("inbox", "Reminders", "#5EA0FF");
        for (int i = 0; i < 5; ++i)
            source.addItem(QStringLiteral("inbox/%1.ics").arg(i), "inbox", QStringLiteral("Task %1").arg(i));
        ui.install(&timer);
        ui.install(&reminders);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(567, 220);
        ASSERT_TRUE(ui.load(QStringLiteral("pomodoro/TimerTabView")));
    }
    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }
    // Wholly inside the module and cut by no clip.
    ::testing::AssertionResult whollyShown(QQuickItem *target)
    {
        if (!target)
            return ::testing::AssertionFailure() << "not there";
        const QRectF rect = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        const QRectF module(0, 0, view.width(), view.height());
        if (!module.contains(rect) || shownRect(target) != rect)
            return ::testing::AssertionFailure()
                   << "drawn at y " << rect.top() << " to " << rect.bottom() << ", shown " << shownRect(target).height()
                   << " of " << rect.height() << " in " << module.height();
        return ::testing::AssertionSuccess();
    }
    // The countdown's fields, in a window that takes keys.
    void showCountdown()
    {
        ui.click("timerModeSwitch", 0.75);
        ASSERT_TRUE(ui.item("stepperField:s"));
        view.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    void typeInto(const char *keys)
    {
        for (const char *k = keys; *k; ++k)
            QTest::keyClick(&view, *k);
        ui.settle();
    }
    QString shown(const char *field) { return ui.item(field)->property("text").toString(); }

    QTemporaryDir dir;
    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeEventSound sound;
    TimerManager timer{&activities, time, time, sound};
    UserDefaults defaults{dir.filePath("defaults.json")};
    FakeReminderSource source;
    RemindersStore reminders{source, defaults, time};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

// The set-up face is taller than the module with the task list open: the list comes into view
// as it opens, and the face scrolls back to its top once the list closes.
TEST_F(TimerSetup, OpeningTheTaskListBringsItIntoViewAndClosingItScrollsBack)
{
    EXPECT_TRUE(whollyShown(ui.item("timerModeSwitch")));
    ui.click("timerTasksToggle");
    QQuickItem *list = ui.item("timerTaskList");
    ASSERT_TRUE(list);
    EXPECT_TRUE(whollyShown(list));
    EXPECT_TRUE(whollyShown(ui.item("timerInputRow")));
    EXPECT_FALSE(whollyShown(ui.item("timerModeSwitch"))) << "the face fitted: the test shows nothing";

    ui.click("timerTasksToggle");
    EXPECT_FALSE(ui.item("timerTaskList"));
    EXPECT_TRUE(whollyShown(ui.item("timerModeSwitch")));
}

// Picking holds the task list still: a click where a row was seen ticks or unticks that row,
// whatever the pick before it showed (the first chip, the limit) or took away. Each step clicks
// where its task lay when the list opened, and every row is still where it was after it.
TEST_F(TimerSetup, APickLeavesEveryTaskRowUnderThePointer)
{
    auto *tab = view.rootObject()->property("tab").value<TimerTabState *>();
    ASSERT_TRUE(tab);
    ui.click("timerTasksToggle");
    ASSERT_TRUE(ui.item("timerTaskList"));
    const auto rowOf = [&](const QString &title) -> QQuickItem * {
        for (int i = 0; i < 5; ++i) {
            QQuickItem *row = ui.item(QStringLiteral("timerTask:inbox/%1.ics").arg(i));
            if (row && row->property("title").toString() == title)
                return row;
        }
        return nullptr;
    };
    const QStringList titles{"Task 0", "Task 1", "Task 2", "Task 3"};
    QHash<QString, QRectF> seen;
    for (const QString &title : titles) {
        QQuickItem *row = rowOf(title);
        ASSERT_TRUE(row) << title.toStdString();
        seen.insert(title, row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
        ASSERT_LE(seen.value(title).bottom(), view.height()) << title.toStdString() << " is not in sight";
    }
    view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    const struct {
        const char *click; // a task clicked where it was seen, else
        const char *typed; // a target typed into the field, else
        const char *removed; // a chip's remove button clicked
        QStringList targets;
    } steps[] = {
        {"Task 0", nullptr, nullptr, {"Task 0"}},
        {"Task 1", nullptr, nullptr, {"Task 0", "Task 1"}},
        {"Task 2", nullptr, nullptr, {"Task 0", "Task 1", "Task 2"}},
        {"Task 3", nullptr, nullptr, {"Task 0", "Task 1", "Task 2", "Task 3"}},
        {nullptr, "Stretch", nullptr, {"Task 0", "Task 1", "Task 2", "Task 3", "Stretch"}},
        {"Task 2", nullptr, nullptr, {"Task 0", "Task 1", "Task 3", "Stretch"}},
        {"Task 1", nullptr, nullptr, {"Task 0", "Task 3", "Stretch"}},
        {"Task 2", nullptr, nullptr, {"Task 0", "Task 3", "Stretch", "Task 2"}},
        {nullptr, nullptr, "Stretch", {"Task 0", "Task 3", "Task 2"}},
        {"Task 0", nullptr, nullptr, {"Task 3", "Task 2"}},
        {"Task 3", nullptr, nullptr, {"Task 2"}},
        {"Task 2", nullptr, nullptr, {}},
        {"Task 3", nullptr, nullptr, {"Task 3"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.click   ? std::string("click ") + step.click
                     : step.typed ? std::string("type ") + step.typed
                                  : std::string("remove ") + step.removed);
        if (step.click) {
            ui.settle();
            QTest::mouseClick(&view, Qt::LeftButton, {}, seen.value(step.click).center().toPoint());
            ui.settle();
        } else if (step.typed) {
            ui.click("timerTargetField");
            typeInto(step.typed);
            QTest::keyClick(&view, Qt::Key_Return);
            ui.settle();
        } else {
            ui.click(QStringLiteral("timerChipRemove:%1").arg(QLatin1String(step.removed)));
        }
        EXPECT_EQ(tab->focusTargets(), step.targets);
        for (const QString &title : titles) {
            QQuickItem *row = rowOf(title);
            ASSERT_TRUE(row) << title.toStdString();
            EXPECT_EQ(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())), seen.value(title))
                << title.toStdString() << " moved";
        }
    }
}

// Tab walks hours, minutes, seconds; Shift+Tab walks back.
TEST_F(TimerSetup, TabGoesFromEachFieldOfTheCountdownToTheNext)
{
    ui.click("timerModeSwitch", 0.75);
    ASSERT_TRUE(ui.item("stepperField:s"));
    view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ui.click("stepperField:h");
    ASSERT_TRUE(ui.item("stepperField:h")->hasActiveFocus());
    for (const char *next : {"stepperField:m", "stepperField:s"}) {
        QTest::keyClick(&view, Qt::Key_Tab);
        ui.settle();
        EXPECT_TRUE(ui.item(next)->hasActiveFocus()) << next;
    }
    for (const char *previous : {"stepperField:m", "stepperField:h"}) {
        QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
        ui.settle();
        EXPECT_TRUE(ui.item(previous)->hasActiveFocus()) << previous;
    }
}

// Typed digits mean what was typed: Tab into the seconds and type 12, and the field holds 12;
// type 45 over it after a click, and it holds 45; the start takes what the fields show.
TEST_F(TimerSetup, DigitsTypedIntoAFieldReplaceWhatItHeld)
{
    ASSERT_NO_FATAL_FAILURE(showCountdown());

    ui.click("stepperField:m");
    QTest::keyClick(&view, Qt::Key_Tab);
    ui.settle();
    ASSERT_TRUE(ui.item("stepperField:s")->hasActiveFocus());
    typeInto("12");
    EXPECT_EQ(shown("stepperField:s"), "12");

    ui.click("stepperField:m");
    ui.click("stepperField:s", 0.2);
    typeInto("45");
    EXPECT_EQ(shown("stepperField:s"), "45");
    ui.click("stepperField:m");
    typeInto("7");
    QTest::keyClick(&view, Qt::Key_Tab);
    ui.settle();
    EXPECT_EQ(shown("stepperField:m"), "07");
    EXPECT_EQ(shown("stepperField:s"), "45") << "Tab into a field leaves it as it was until typed into";
}

// A click into the field that has the focus leaves the cursor where it fell, before, between or
// after the digits; a chevron shows the new value and, as a click on its field would, gives that
// field the focus. Either way, what is typed next is that field's value: 30 typed into the
// minutes, the seconds' up chevron, then 5 reads 30:05.
TEST_F(TimerSetup, DigitsTypedAfterAClickIntoTheFocusedFieldOrAChevronMeanWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(showCountdown());
    ui.click("stepperField:s");
    typeInto("45");
    ASSERT_EQ(shown("stepperField:s"), "45");
    const struct {
        const char *clicked;
        double across;
        const char *keys;
        const char *field; // the one with the focus, which takes the keys
        const char *held;
        const char *minutes;
    } steps[] = {
        {"stepperField:m", 0.5, "30", "stepperField:m", "30", "30"},
        {"stepperChevron:s:up", 0.5, "5", "stepperField:s", "5", "30"},
        {"stepperField:s", 0.1, "30", "stepperField:s", "30", "30"},
        {"stepperField:s", 0.6, "12", "stepperField:s", "12", "30"},
        {"stepperField:s", 0.95, "7", "stepperField:s", "7", "30"},
        {"stepperField:s", 0.1, "4", "stepperField:s", "4", "30"},
        {"stepperChevron:s:up", 0.5, "5", "stepperField:s", "5", "30"},
        {"stepperChevron:s:up", 0.5, "30", "stepperField:s", "30", "30"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.clicked) + " at " + std::to_string(step.across) + ", then " + step.keys);
        ui.click(step.clicked, step.across);
        ASSERT_TRUE(ui.item(step.field)->hasActiveFocus());
        typeInto(step.keys);
        EXPECT_EQ(shown(step.field), step.held);
        EXPECT_EQ(shown("stepperField:m"), step.minutes);
    }
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    ui.settle();
    EXPECT_EQ(shown("stepperField:s"), "30");
}
}
