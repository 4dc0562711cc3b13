#include "BackgroundRunner.h"
#include "LogCapture.h"
#include "Log.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

TEST(ThreadPoolRunner, TheJobRunsOffTheMainThreadAndItsPartOnIt)
{
    ThreadPoolRunner runner;
    QThread *jobThread = nullptr;
    QThread *partThread = nullptr;
    runner.run([&] {
        jobThread = QThread::currentThread();
        return [&] { partThread = QThread::currentThread(); };
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return partThread != nullptr; }));
    EXPECT_NE(jobThread, QThread::currentThread());
    EXPECT_EQ(partThread, QThread::currentThread());
}

// Jobs still working when their runner goes, and those finishing at that very moment, post
// nothing that runs afterwards.
TEST(ThreadPoolRunner, NoPartRunsOnceTheRunnerIsGone)
{
    constexpr int jobs = 32;
    QSemaphore release;
    std::atomic<int> finished = 0;
    int partsRun = 0;
    {
        ThreadPoolRunner runner;
        for (int i = 0; i < jobs; ++i)
            runner.run([&] {
                release.acquire();
                ++finished;
                return [&] { ++partsRun; };
            });
        release.release(jobs / 2); // half race the runner's end
    }
    release.release(jobs - jobs / 2);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(finished, jobs);
    EXPECT_EQ(partsRun, 0);
}

// A runner of its own thread keeps that one thread between jobs, in order.
TEST(ThreadPoolRunner, AnOwnThreadRunnerKeepsOneThread)
{
    QThread *threads[2] = {};
    int partsRun = 0;
    auto runner = ThreadPoolRunner::ownThread(std::chrono::seconds(60));
    for (QThread *&thread : threads) {
        runner->run([&] {
            thread = QThread::currentThread();
            return [&] { ++partsRun; };
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return partsRun == (&thread - threads) + 1; }));
    }
    EXPECT_NE(threads[0], QThread::currentThread());
    EXPECT_EQ(threads[0], threads[1]);
}

// An own thread's job may be stuck in a call (a hung sound server). The runner's end waits for
// it no more than for a pool job: the job finishes later with what it holds (shared with it), its
// part never runs, the jobs behind it are dropped, and the quit's wait, bounded, sees it.
TEST(ThreadPoolRunner, AnOwnThreadsEndWaitsForNoStuckJob)
{
    struct Held {
        explicit Held(std::atomic<bool> &gone) : gone(gone) {}
        ~Held() { gone = true; }
        std::atomic<bool> &gone;
        int value = 7;
    };
    std::atomic<bool> heldGone = false;
    auto held = std::make_shared<Held>(heldGone);
    QSemaphore started;
    QSemaphore release;
    std::atomic<int> seen = 0;
    std::atomic<bool> laterRan = false;
    int partsRun = 0;

    // Should the end wait after all, the job is let go past this deadline, so the test ends.
    std::mutex lock;
    std::condition_variable ended;
    bool endReturned = false;
    bool releasedByWatchdog = false;
    std::thread watchdog([&] {
        std::unique_lock locked(lock);
        if (!ended.wait_for(locked, std::chrono::seconds(10), [&] { return endReturned; })) {
            releasedByWatchdog = true;
            release.release();
        }
    });
    {
        auto runner = ThreadPoolRunner::ownThread(std::chrono::seconds(60));
        runner->run([&, held] {
            started.release();
            release.acquire();
            seen = held->value;
            return [&] { ++partsRun; };
        });
        runner->run([&] {
            laterRan = true;
            return BackgroundRunner::MainPart();
        });
        held.reset();
        started.acquire();
    }
    {
        std::lock_guard locked(lock);
        endReturned = true;
        EXPECT_FALSE(releasedByWatchdog) << "the runner's end waited for its stuck job";
    }
    ended.notify_all();
    watchdog.join();
    EXPECT_FALSE(heldGone) << "what the stuck job uses outlives the runner";
    EXPECT_FALSE(ThreadPoolRunner::waitForAll(std::chrono::milliseconds(50))) << "the quit's wait sees it";

    release.release();
    EXPECT_TRUE(ThreadPoolRunner::waitForAll(std::chrono::seconds(10)));
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(heldGone) << "what the job held goes with it";
    EXPECT_FALSE(laterRan) << "a job not begun when the runner ended";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(partsRun, 0);
}

// No thread can be made (a process limit reached: std::thread throws). Nothing crashes and it is
// logged once while it lasts; each runner's jobs still run off the caller's thread, one at a time
// and in order, their parts on the main thread; an idle runner tries a thread of its own again at
// its next job.
TEST(ThreadPoolRunner, WhenNoThreadCanBeMadeTheWorkGoesOnWithoutOne)
{
    LogCapture logged;
    std::atomic<int> refused = 0;
    std::atomic<int> started = 0;
    std::atomic<bool> refusing = true;
    ThreadPoolRunner::setThreadStarterForTesting([&](std::function<void()> body) {
        if (refusing) {
            ++refused;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++started;
        std::thread(std::move(body)).detach();
    });

    constexpr int jobs = 16;
    std::mutex lock;
    std::vector<int> order[2];
    int running[2] = {};
    bool overlapped = false;
    bool onMainThread = false;
    int partsRun = 0;
    const std::shared_ptr<ThreadPoolRunner> runners[2] = {ThreadPoolRunner::ownThread(ThreadPoolRunner::keepForever),
                                                          ThreadPoolRunner::ownThread(std::chrono::seconds(60))};
    // However the test ends, no job outlives what it uses, and the next test makes real threads.
    const auto cleanUp = qScopeGuard([] {
        (void)ThreadPoolRunner::waitForAll(std::chrono::seconds(10));
        ThreadPoolRunner::setThreadStarterForTesting({});
    });
    for (int i = 0; i < jobs; ++i)
        for (int r = 0; r < 2; ++r)
            EXPECT_NO_THROW(runners[r]->run([&, i, r] {
                std::lock_guard locked(lock);
                overlapped = overlapped || running[r]++ > 0;
                onMainThread = onMainThread || QThread::currentThread() == qApp->thread();
                order[r].push_back(i);
                --running[r];
                return [&] { ++partsRun; };
            }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return partsRun == 2 * jobs; }, 10000));
    ASSERT_TRUE(ThreadPoolRunner::waitForAll(std::chrono::seconds(10)));
    EXPECT_GE(refused, 2) << "each runner asked for a thread";
    EXPECT_EQ(logged.lines().filter("thread").size(), 1) << logged.lines().join('\n').toStdString();
    EXPECT_FALSE(onMainThread);
    EXPECT_FALSE(overlapped);
    std::vector<int> inOrder;
    for (int i = 0; i < jobs; ++i)
        inOrder.push_back(i);
    EXPECT_EQ(order[0], inOrder);
    EXPECT_EQ(order[1], inOrder);

    refusing = false;
    QThread *thread = nullptr;
    runners[0]->run([&] {
        thread = QThread::currentThread();
        return [&] { ++partsRun; };
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return partsRun == 2 * jobs + 1; }, 10000));
    EXPECT_EQ(started, 1) << "the idle runner tried a thread of its own again";
    EXPECT_NE(thread, qApp->thread());
}

} // namespace
