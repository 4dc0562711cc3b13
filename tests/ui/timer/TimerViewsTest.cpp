/*
 * Checks the timer ring's arithmetic on its own, then loads two wing views over a real
 * TimerManager and reads what their items show. One ManualScheduler drives the manager, the
 * activity coordinator and the frame ticker alike, so the tests decide how much time passes. Each
 * wing test starts the timer, loads a view, finds an item by object name and reads its properties
 * as the clock moves.
 */
#include "FakeEventSound.h"
#include "FeatureRegistry.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "TimerManager.h"
#include "design/FrameTicker.h"
#include "timer/TimerRing.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace timerviews_tests {

TEST(TimerRing, LineWidthAndTheShareDrawn)
{
    EXPECT_EQ(TimerRing::lineWidthFor(100), 5);
    EXPECT_EQ(TimerRing::lineWidthFor(101), 6);
    EXPECT_EQ(TimerRing::lineWidthFor(92), 5);
    EXPECT_EQ(TimerRing::lineWidthFor(144), 6);
    // The result stays within 0.001 and 1: -1 and 0 both give 0.001, 1.3 gives 1, and 0.5 passes
    // unchanged.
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
        registerHalynQmlTypes();
        addHalynImportPaths(*view.engine());
        FeatureRegistry::of(view.engine()).install(&timer);
    }
    void TearDown() override
    {
        // The QML content goes while the timer it was given still exists, and before the ticker
        // loses its time source.
        releaseQuickContent(view);
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }
    QQuickItem *show(const char *file)
    {
        view.setInitialProperties({{"timer", QVariant::fromValue<QObject *>(&timer)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/timer/%1.qml").arg(QLatin1String(file))));
        EXPECT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.show();
        return view.rootObject();
    }

    // Members are destroyed in reverse order, so the clock, declared first, outlives what was
    // built on it.
    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeEventSound sound;
    TimerManager timer{&activities, time, time, sound};
    QQuickView view;
};

TEST_F(TimerWings, TheTimeLeftIsTruncatedAndFreezesWhilePaused)
{
    timer.startPomodoro({});
    QQuickItem *root = show("TimerActivityTrailing");
    ASSERT_TRUE(root);
    QQuickItem *text = findItem(root, "timerWingTime");
    ASSERT_TRUE(text);
    time.advance(1.5);
    // 1500 - 1.5 leaves 1498.5 s, which truncates to 24:58; 24:59 is still the text of an earlier
    // refresh, and pause() brings it up to date.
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
    // This puts the clock at 130 s of a 100 s countdown, where the share left must come out next
    // to nothing.
    time.setNow(time.now().addSecs(80)); // past the end, the completion not yet run
    time.advance(1);
    EXPECT_LT(arc->property("fraction").toDouble(), 0.002);
}
}
