#include "PoolWork.h"

#include "PoolHold.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Work that is over before its caller's next line is the case that used to crash: a
// continuation attached to a future the pool was finishing at that moment could run twice,
// the second time on an emptied promise. Each round counts once, on the main thread.
TEST(PoolWork, EveryContinuationRunsOnceOnTheContextsThreadWhenTheWorkIsOverAtOnce)
{
    constexpr int kBatches = 200;
    constexpr int kBatch = 2000;
    QObject context;
    long sent = 0;
    long done = 0;
    long offThread = 0;
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < kBatch; ++i, ++sent) {
            // Work of a few hundred nanoseconds or less sweeps the moment the continuation is attached.
            PoolWork::run(
                &context,
                [spin = i % 64] {
                    std::atomic<int> n = 0;
                    while (n.load(std::memory_order_relaxed) < spin)
                        n.fetch_add(1, std::memory_order_relaxed);
                    return 1;
                },
                [&](int one) {
                    done += one;
                    if (QThread::currentThread() != context.thread())
                        ++offThread;
                });
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return done >= sent; })) << done << " of " << sent << " arrived";
        ASSERT_EQ(done, sent) << "a continuation ran more than once";
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(done, long(kBatches) * kBatch);
    EXPECT_EQ(offThread, 0);
}

TEST(PoolWork, TheResultReachesTheContinuationAndNothingRunsForAGoneContext)
{
    QObject kept;
    auto gone = std::make_unique<QObject>();
    QString arrived;
    int runsForGone = 0;
    {
        PoolHold hold;
        PoolWork::run(
            &kept, [] { return QStringLiteral("made on the pool"); }, [&](const QString &made) { arrived = made; });
        PoolWork::run(
            gone.get(), [] { return 1; }, [&](int) { ++runsForGone; });
        gone.reset();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived, u"made on the pool");
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(runsForGone, 0);
}

// A context ended while its work ends on the pool: the pool thread must not post to it as it
// goes (Qt 6.4's QFuture::then(context) checked it, then posted to a deleted object, which took
// the program down about once in 200 starts of the app's tests). Each context is deleted a
// varying moment after its work was handed over, so some deletions meet the post.
TEST(PoolWork, AContextEndingAsItsWorkEndsIsNeverPostedTo)
{
    constexpr int kContexts = 100000;
    int arrived = 0;
    for (int i = 0; i < kContexts; ++i) {
        auto context = std::make_unique<QObject>();
        PoolWork::run(
            context.get(), [] { return 1; }, [&](int one) { arrived += one; });
        std::atomic<int> n = 0;
        while (n.load(std::memory_order_relaxed) < i % 512)
            n.fetch_add(1, std::memory_order_relaxed);
        context.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, 0) << "a result reached a context that was gone";
}

TEST(PoolWork, WorkNobodyWaitsForRunsOffTheMainThread)
{
    std::atomic<QThread *> ranOn = nullptr;
    PoolWork::run([&] { ranOn = QThread::currentThread(); });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_NE(ranOn.load(), nullptr);
    EXPECT_NE(ranOn.load(), QThread::currentThread());
}

}
