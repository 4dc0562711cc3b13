#include "X11ConnectionLoss.h"

#include "Log.h"

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <utility>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket pair stands for the X connection: the server writing events is no loss; the server's
// end of the socket closing is, told once.
TEST(X11ConnectionLoss, TellsTheHangUpOnceAndNothingWhileEventsCome)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    X11ConnectionLoss loss(ends[0]);
    ASSERT_TRUE(loss.watching());
    int told = 0;
    QObject::connect(&loss, &X11ConnectionLoss::lost, [&] { ++told; });

    ASSERT_EQ(::write(ends[1], "event", 5), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0) << "unread input is no hang-up";

    ::close(ends[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    ::close(ends[0]);
}

// Qt noticing first on the main thread says so just before its exit(1): that is the loss too.
TEST(X11ConnectionLoss, QtsLastWordTellsTheLossFirst)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    int told = 0;
    {
        X11ConnectionLoss loss(ends[0]);
        QObject::connect(&loss, &X11ConnectionLoss::lost, [&] { ++told; });
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_EQ(told, 1);
        ::close(ends[1]);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(told, 1) << "told once, whoever noticed first";
    ::close(ends[0]);
}

// What the save says once the loss is told (its "saving … failed" too) is the program's own line,
// whichever noticed first: the hang-up, told from the loop, or Qt's last word, told from inside
// Qt's message handler, where Qt would print a nested message bare, past the journal.
TEST(X11ConnectionLoss, EitherWayTheSavesLinesAreThePrograms)
{
    const std::pair<const char *, std::function<void(int &serverEnd)>> firsts[] = {
        {"the hang-up", [](int &serverEnd) { ::close(std::exchange(serverEnd, -1)); }},
        {"Qt's last word", [](int &) { qWarning("The X11 connection broke (error 1). Did the X11 server die?"); }},
    };
    for (const auto &[first, notice] : firsts) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        QStringList lines;
        Log::setSinkForTesting([&lines](const QString &line) { lines << line; });
        {
            X11ConnectionLoss loss(ends[0]);
            QObject::connect(&loss, &X11ConnectionLoss::lost, [] {
                Log::write(QStringLiteral("the X server went away; saving and quitting"));
                Log::write(QStringLiteral("saving /home/notes.json failed: No space left on device"));
            });
            notice(ends[1]);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !lines.isEmpty(); }, 5000)) << first;
        }
        Log::setSinkForTesting({});
        EXPECT_EQ(lines, (QStringList{"Halyn: the X server went away; saving and quitting",
                                      "Halyn: saving /home/notes.json failed: No space left on device"}))
            << first;
        ::close(ends[0]);
        if (ends[1] >= 0)
            ::close(ends[1]);
    }
}

TEST(X11ConnectionLoss, WithoutAConnectionWatchesNothing)
{
    EXPECT_FALSE(X11ConnectionLoss(-1).watching());
}
