#include "PoolHold.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Holds taken one after another at one stack address: a pool thread still waking from the last
// hold's gate must not sleep on the next one's, which would then wait for ever for its threads.
// The rounds run on a thread of their own, so a hang fails here instead of stopping the suite.
TEST(PoolHold, HoldsOneAfterAnotherEachGetEveryThread)
{
    constexpr int kRounds = 5000;
    QSemaphore rounds;
    std::atomic<int> heldThroughout = 0;
    std::thread worker([&] {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < kRounds; ++i) {
            {
                PoolHold hold;
                if (pool->activeThreadCount() >= pool->maxThreadCount())
                    heldThroughout.fetch_add(1);
            }
            rounds.release();
        }
    });
    // A round takes well under a millisecond; ten seconds without one is a hang.
    for (int done = 0; done < kRounds; ++done) {
        if (!rounds.tryAcquire(1, 10000)) {
            // The worker sleeps for good inside a hold and cannot be joined.
            std::fprintf(stderr, "PoolHold hung after %d of %d rounds\n", done, kRounds);
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    worker.join();
    EXPECT_EQ(heldThroughout.load(), kRounds) << "something ran on the pool while it was held";
}

}
