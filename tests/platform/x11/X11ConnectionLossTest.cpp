#include "X11ConnectionLoss.h"

#include <QCoreApplication>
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

TEST(X11ConnectionLoss, WithoutAConnectionWatchesNothing)
{
    EXPECT_FALSE(X11ConnectionLoss(-1).watching());
}
