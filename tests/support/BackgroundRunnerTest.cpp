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

// A runner of its own thread keeps that one thread between jobs, and its end waits for a job
// still running, whose part then never runs.
TEST(ThreadPoolRunner, AnOwnThreadRunnerKeepsOneThreadAndEndsAfterItsJob)
{
    QThread *threads[2] = {};
    int partsRun = 0;
    QSemaphore started;
    QSemaphore release;
    std::atomic<bool> lastFinished = false;
    {
        auto runner = ThreadPoolRunner::ownThread(std::chrono::seconds(60));
        for (QThread *&thread : threads) {
            runner->run([&] {
                thread = QThread::currentThread();
                return [&] { ++partsRun; };
            });
            ASSERT_TRUE(QTest::qWaitFor([&] { return partsRun == (&thread - threads) + 1; }));
        }
        runner->run([&] {
            started.release();
            release.acquire();
            lastFinished = true;
            return [&] { ++partsRun; };
        });
        started.acquire();
        release.release();
    }
    EXPECT_TRUE(lastFinished) << "the runner's end waits for its job";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(partsRun, 2);
    EXPECT_NE(threads[0], QThread::currentThread());
    EXPECT_EQ(threads[0], threads[1]);
}

} // namespace
