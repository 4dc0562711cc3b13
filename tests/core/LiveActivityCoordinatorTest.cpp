/*
 * Drives the coordinator on a hand-moved clock, so rotation and expiry are tested to the
 * millisecond without waiting. Posted activities are sorted by falling priority, with equals in
 * posting order, and the rotation index picks the current one from that sorted list. A change in
 * the number of activities sets the index to 0 and starts a fresh interval, while replacing one
 * under the same id leaves index and timer alone. A flash is a post with a countdown that removes
 * it again.
 */
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Leaves the wing views and the tap action at their defaults; tests that need them set them
// afterwards.
LiveActivity activity(const char *id, int priority, double wing = 60)
{
    LiveActivity a;
    a.id = QString::fromLatin1(id);
    a.priority = priority;
    a.wingWidth = wing;
    return a;
}

struct Notch {
    // Must stay above the coordinator, which is built with it. Members are destroyed in reverse
    // order, so the scheduler is still there when the coordinator drops its pending work.
    ManualScheduler time;
    LiveActivityCoordinator coordinator{time};

    QString currentId() const
    {
        const auto c = coordinator.current();
        return c ? c->id : QStringLiteral("<none>");
    }
    // The ids shown at each of the next `steps` rotation ticks, starting with the current one.
    QStringList shownOver(int steps)
    {
        // The current id counts as the first step, so shownOver(4) returns four ids and moves the
        // clock by three intervals.
        QStringList shown{currentId()};
        for (int i = 1; i < steps; ++i) {
            time.advance(LiveActivityCoordinator::rotationInterval);
            shown << currentId();
        }
        return shown;
    }
};
}

TEST(LiveActivityCoordinator, EmptyHasNoCurrentAndNoTimer)
{
    Notch n;
    EXPECT_FALSE(n.coordinator.current());
    EXPECT_FALSE(n.coordinator.hasCurrent());
    EXPECT_TRUE(n.coordinator.property("current").toMap().isEmpty());
    EXPECT_EQ(n.time.pendingCount(), 0);
}

TEST(LiveActivityCoordinator, OneActivityIsCurrentWithoutRotation)
{
    Notch n;
    n.coordinator.upsert(activity("recording", 90));
    EXPECT_EQ(n.currentId(), "recording");
    // With a single activity there is nothing to rotate to, so no timer may be left waiting.
    EXPECT_EQ(n.time.pendingCount(), 0);
}

TEST(LiveActivityCoordinator, HighestFirstThenRotatesEveryFourSeconds)
{
    Notch n;
    n.coordinator.upsert(activity("download", 55));
    n.coordinator.upsert(activity("meeting", 96));
    EXPECT_EQ(n.currentId(), "meeting");
    n.time.advance(3.999);
    EXPECT_EQ(n.currentId(), "meeting");
    n.time.advance(0.001);
    EXPECT_EQ(n.currentId(), "download");
    n.time.advance(4);
    EXPECT_EQ(n.currentId(), "meeting");
}

TEST(LiveActivityCoordinator, StablePriorityOrderAndPostingOrderAmongEquals)
{
    Notch n;
    // Two ties are mixed in: c and e at 50, a and d at 10. Each pair must come out in the order it
    // was posted.
    for (auto [id, priority] : {std::pair{"a", 10}, {"b", 90}, {"c", 50}, {"d", 10}, {"e", 50}})
        n.coordinator.upsert(activity(id, priority));
    QStringList sorted;
    for (const LiveActivity &a : n.coordinator.sortedActivities())
        sorted << a.id;
    EXPECT_EQ(sorted, (QStringList{"b", "c", "e", "a", "d"}));
    // Five activities and six steps, so the last one shows the wrap back to b.
    EXPECT_EQ(n.shownOver(6), (QStringList{"b", "c", "e", "a", "d", "b"}));
}

TEST(LiveActivityCoordinator, PriorityOrderStaysStableForLongLists)
{
    Notch n;
    // Priorities cycle through 0, 1 and 2, giving long runs of equals. A list this long matters
    // because an unstable sort often leaves short lists in order by chance.
    for (int i = 0; i < 40; ++i)
        n.coordinator.upsert(activity(QByteArray::number(i).constData(), i % 3));
    const QList<LiveActivity> sorted = n.coordinator.sortedActivities();
    ASSERT_EQ(sorted.size(), 40);
    for (int i = 1; i < sorted.size(); ++i) {
        const LiveActivity &a = sorted[i - 1], &b = sorted[i];
        EXPECT_GE(a.priority, b.priority);
        if (a.priority == b.priority) {
            // The ids are the posting numbers and are compared as integers, since as text "10"
            // would come before "9".
            EXPECT_LT(a.id.toInt(), b.id.toInt()) << "equal priorities out of posting order";
        }
    }
}

TEST(LiveActivityCoordinator, EqualPrioritiesRotateInPostingOrder)
{
    Notch n;
    n.coordinator.upsert(activity("first", 50));
    n.coordinator.upsert(activity("second", 50));
    n.coordinator.upsert(activity("third", 50));
    // Re-posting keeps the original place.
    n.coordinator.upsert(activity("first", 50, 80));
    EXPECT_EQ(n.shownOver(4), (QStringList{"first", "second", "third", "first"}));
}

TEST(LiveActivityCoordinator, ReplacementKeepsPlaceIndexAndTimer)
{
    Notch n;
    n.coordinator.upsert(activity("meeting", 50));
    n.coordinator.upsert(activity("download", 60));
    n.coordinator.upsert(activity("timer", 40));
    // Sorted, the list is download 60, meeting 50, timer 40.
    n.time.advance(4); // index 1: meeting
    EXPECT_EQ(n.currentId(), "meeting");
    // Halfway through the interval, so that a restarted timer would show up below as a late step.
    n.time.advance(2);

    QSignalSpy published(&n.coordinator, &LiveActivityCoordinator::activitiesChanged);
    QSignalSpy index(&n.coordinator, &LiveActivityCoordinator::rotationIndexChanged);
    n.coordinator.upsert(activity("meeting", 80)); // its join window opened
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(n.coordinator.rotationIndex(), 1);
    // activities() keeps posting order, so meeting stays at 0 whatever its priority; only the
    // sorted list moves.
    EXPECT_EQ(n.coordinator.activities().at(0).id, "meeting");
    EXPECT_EQ(n.coordinator.activities().at(0).priority, 80);
    // The new priority counts at once: position 1 of the sorted list is now download.
    EXPECT_EQ(n.currentId(), "download");
    // The running timer was not restarted: the next step comes 2 s later, not 4.
    n.time.advance(2);
    EXPECT_EQ(n.coordinator.rotationIndex(), 2);
}

TEST(LiveActivityCoordinator, CountChangeResetsToTheHighestWithAFreshTimer)
{
    Notch n;
    n.coordinator.upsert(activity("low", 10));
    n.coordinator.upsert(activity("high", 90));
    n.time.advance(4);
    EXPECT_EQ(n.currentId(), "low");
    // Three seconds into the interval: the old timer would fire one second from now.
    n.time.advance(3);

    n.coordinator.upsert(activity("mid", 50));
    EXPECT_EQ(n.coordinator.rotationIndex(), 0);
    EXPECT_EQ(n.currentId(), "high");
    // Still high after 3.9 s, so the interval was counted from the new post and not from the last
    // step.
    n.time.advance(3.9);
    EXPECT_EQ(n.currentId(), "high");
    n.time.advance(0.1);
    EXPECT_EQ(n.currentId(), "mid");

    n.time.advance(1);
    // Removal changes the count as well. The index returns to 0, and low follows only after a full
    // four seconds, not the three left over.
    n.coordinator.remove(QStringLiteral("mid"));
    EXPECT_EQ(n.coordinator.rotationIndex(), 0);
    n.time.advance(3.9);
    EXPECT_EQ(n.currentId(), "high");
    n.time.advance(0.1);
    EXPECT_EQ(n.currentId(), "low");

    n.coordinator.remove(QStringLiteral("low"));
    EXPECT_EQ(n.time.pendingCount(), 0); // one left: no rotation
    n.coordinator.remove(QStringLiteral("high"));
    EXPECT_FALSE(n.coordinator.current());
    EXPECT_EQ(n.time.pendingCount(), 0);
}

// The change signal is sent even though nothing was removed, but the count is the same, so the
// index stays at 1.
TEST(LiveActivityCoordinator, RemovingAnUnknownIdRepublishesWithoutReset)
{
    Notch n;
    n.coordinator.upsert(activity("a", 10));
    n.coordinator.upsert(activity("b", 20));
    n.time.advance(4);
    QSignalSpy published(&n.coordinator, &LiveActivityCoordinator::activitiesChanged);
    n.coordinator.remove(QStringLiteral("nope"));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(n.coordinator.rotationIndex(), 1);
    EXPECT_EQ(n.coordinator.count(), 2);
}

TEST(LiveActivityCoordinator, RepeatedFlashRestartsTheCountdown)
{
    Notch n;
    n.coordinator.flash(activity("hud.volume", 95), 1.3);
    n.time.advance(1.0);
    // The countdown now ends at 1.0 + 1.3 = 2.3 s. Had the first one survived, the activity would
    // be gone at 1.3 s.
    n.coordinator.flash(activity("hud.volume", 95), 1.3);
    n.time.advance(1.299);
    EXPECT_EQ(n.currentId(), "hud.volume");
    n.time.advance(0.001);
    EXPECT_FALSE(n.coordinator.current());
    EXPECT_FALSE(n.coordinator.hasPendingExpiry(QStringLiteral("hud.volume")));
    // Zero also shows that the replaced countdown was cancelled and not just ignored.
    EXPECT_EQ(n.time.pendingCount(), 0);
}

TEST(LiveActivityCoordinator, UpsertKeepsAPendingFlashExpiry)
{
    Notch n;
    n.coordinator.flash(activity("download.done", 70), 2);
    n.time.advance(1);
    // A plain post under the same id neither cancels nor extends the countdown: the flash still
    // ends 2 s after it began.
    n.coordinator.upsert(activity("download.done", 70));
    EXPECT_TRUE(n.coordinator.hasPendingExpiry(QStringLiteral("download.done")));
    n.time.advance(1);
    EXPECT_FALSE(n.coordinator.current());
}

TEST(LiveActivityCoordinator, RemoveDropsThePendingExpiry)
{
    Notch n;
    n.coordinator.flash(activity("device.connect", 60), 5);
    n.time.advance(1);
    n.coordinator.remove(QStringLiteral("device.connect"));
    EXPECT_FALSE(n.coordinator.hasPendingExpiry(QStringLiteral("device.connect")));
    // Posted again to stay: the old countdown must not take it away.
    n.coordinator.upsert(activity("device.connect", 60));
    // The flash would have ended at 5 s; the clock now reaches 11 s, so a countdown that survived
    // the removal would have struck.
    n.time.advance(10);
    EXPECT_EQ(n.currentId(), "device.connect");
}

TEST(LiveActivityCoordinator, TapRunsTheCurrentActionOnly)
{
    Notch n;
    int taps = 0;
    int panelOpenings = 0;
    LiveActivity withTap = activity("agent", 80);
    // The action is handed what opens the panel, for when it cannot do what it offers.
    withTap.onTap = [&](const std::function<void()> &openPanel) {
        ++taps;
        openPanel();
    };
    n.coordinator.upsert(activity("meeting", 90));
    n.coordinator.upsert(withTap);
    // An activity without an action returns false and leaves the callback uncalled, which is how
    // the caller knows that it has to act itself.
    EXPECT_FALSE(n.coordinator.tapCurrent([&] { ++panelOpenings; })); // meeting: the tap opens the panel
    EXPECT_EQ(panelOpenings, 0) << "the caller opens it";
    n.time.advance(4);
    // After one rotation agent is current. Its action runs once and calls the function it was
    // given, so both counters become 1.
    EXPECT_TRUE(n.coordinator.tapCurrent([&] { ++panelOpenings; }));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(panelOpenings, 1);
}

// QML reads the current activity as a flat map: each wing gives a source key and a properties key,
// and the tap action is reduced to a flag saying whether there is one.
TEST(LiveActivityCoordinator, CurrentForQmlCarriesTheWingViews)
{
    Notch n;
    LiveActivity a = activity("recording", 90, 78);
    a.leading = {QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/RecordingDot.qml")), {{"color", "red"}}};
    a.trailing = {QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/RecordingTime.qml")), {}};
    QSignalSpy current(&n.coordinator, &LiveActivityCoordinator::currentChanged);
    n.coordinator.upsert(a);
    // The first post makes this activity current, and that must be announced exactly once.
    EXPECT_EQ(current.count(), 1);
    const QVariantMap map = n.coordinator.property("current").toMap();
    EXPECT_EQ(map.value("id").toString(), "recording");
    EXPECT_EQ(map.value("wingWidth").toDouble(), 78);
    EXPECT_EQ(map.value("leadingSource").toUrl(), a.leading.source);
    EXPECT_EQ(map.value("leadingProperties").toMap().value("color").toString(), "red");
    EXPECT_EQ(map.value("trailingSource").toUrl(), a.trailing.source);
    EXPECT_FALSE(map.value("hasTapAction").toBool());
}

TEST(LiveActivityCoordinator, PendingWorkOfADiscardedCoordinatorDoesNothing)
{
    ManualScheduler time;
    auto coordinator = std::make_unique<LiveActivityCoordinator>(time);
    // The flash brings an expiry and the second activity brings rotation, so both kinds of pending
    // work exist when the coordinator is destroyed.
    coordinator->flash(activity("a", 1), 1);
    coordinator->upsert(activity("b", 2));
    coordinator.reset();
    EXPECT_EQ(time.pendingCount(), 0);
    // Runs past both times: a callback left behind would reach into the destroyed coordinator.
    time.advance(10);
}
