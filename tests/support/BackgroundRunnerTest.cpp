#include "BackgroundRunner.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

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

} // namespace
