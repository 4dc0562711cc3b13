// How the global pointer reads raw events, over a source the test feeds: no X server.
#include "X11GlobalPointer.h"

#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using Event = RawPointerSource::Event;
using Kind = RawPointerSource::Kind;

// A connection as xcb keeps one: what the socket holds, what was already read from it, and a
// query that reads whatever arrives while its answer is awaited.
class FakeRawPointerSource final : public RawPointerSource {
public:
    QList<Event> socket;
    QList<Event> read;
    RawPointerSource::State pointer;
    // Arrive while the next query's answer is awaited.
    QList<Event> arrivingDuringQuery;
    int queries = 0;

    // Events reach the socket, which wakes the reader.
    void deliver(const QList<Event> &events)
    {
        socket += events;
        Q_EMIT readable();
    }

    std::optional<Event> next(bool fromSocket) override
    {
        if (read.isEmpty() && fromSocket) {
            read = socket;
            socket.clear();
        }
        if (read.isEmpty())
            return std::nullopt;
        return read.takeFirst();
    }
    bool hasQueued() override { return !read.isEmpty(); }
    std::optional<State> query() override
    {
        ++queries;
        read += std::exchange(arrivingDuringQuery, {});
        return pointer;
    }
};

struct X11GlobalPointerReading : ::testing::Test {
    FakeRawPointerSource *source = new FakeRawPointerSource;
    X11GlobalPointer pointer{std::unique_ptr<RawPointerSource>(source)};
    QSignalSpy pressed{&pointer, &GlobalPointer::pressed};
    QSignalSpy released{&pointer, &GlobalPointer::released};
    QSignalSpy moved{&pointer, &GlobalPointer::moved};

    static Event press(Qt::MouseButton b) { return {Kind::press, b}; }
    static Event release(Qt::MouseButton b) { return {Kind::release, b}; }
};
}

// A click whose press and release come in one read (a synthetic click, a touchpad tap) is a
// press and a release at the pointer's place, and leaves no button held.
TEST_F(X11GlobalPointerReading, APressAndReleaseReadTogetherAreAWholeClick)
{
    ASSERT_TRUE(pointer.isAvailable());
    source->pointer = {QPointF(960, 0), Qt::NoButton};
    source->deliver({press(Qt::LeftButton), release(Qt::LeftButton)});
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(pressed[0][1].toPointF(), QPointF(960, 0));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(pointer.buttons(), Qt::NoButton);
}

// Events that arrive while the position is asked for are read with the answer and leave
// nothing on the socket: a click right after a move, or a release right after its press, must
// still be reported without waiting for the pointer to move again.
TEST_F(X11GlobalPointerReading, EventsReadWhileThePositionIsAskedForAreReportedWithoutAnotherMove)
{
    struct Case {
        const char *name;
        QList<Event> first;
        QList<Event> duringQuery;
    } cases[] = {
        {"a click right after a move", {{Kind::motion}}, {press(Qt::LeftButton), release(Qt::LeftButton)}},
        {"a release right after its press", {press(Qt::LeftButton)}, {release(Qt::LeftButton)}},
    };
    for (const Case &k : cases) {
        pressed.clear();
        released.clear();
        source->pointer = {QPointF(100, 900), Qt::NoButton};
        source->arrivingDuringQuery = k.duringQuery;
        source->deliver(k.first);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1 && released.count() == 1; }, 5000))
            << k.name << ": " << pressed.count() << " presses, " << released.count() << " releases";
        EXPECT_EQ(pointer.buttons(), Qt::NoButton) << k.name;
        ASSERT_EQ(pressed.count(), 1) << k.name;
        EXPECT_EQ(pressed[0][1].toPointF(), QPointF(100, 900)) << k.name;
    }
}
