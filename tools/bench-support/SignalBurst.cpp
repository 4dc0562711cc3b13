/*
 * Measures receiving cost as the CPU time of the whole process minus that of the sending thread,
 * while the calling thread runs the event loop.
 */
#include "SignalBurst.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <ctime>
#include <thread>

namespace {
double cpuMs(clockid_t clock)
{
    // Seconds and nanoseconds become one number: 1 s and 500,000,000 ns give 1500.
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
}

bool SignalBurst::waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so a condition met in the last round counts even if the time is up.
    return done();
}

std::optional<double> SignalBurst::cpuMsWhileSending(const std::function<void()> &send,
                                                     const std::function<bool()> &arrived, int ms)
{
    std::atomic<double> senderMs = 0;
    const double before = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    std::thread sender([&] {
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        send();
        senderMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
    });
    const bool all = waitFor(arrived, ms);
    const double spent = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - before;
    // Joined before the early return, as destroying a running std::thread ends the program, and
    // before `senderMs` is read, as the thread writes it last.
    sender.join();
    if (!all)
        return std::nullopt;
    return spent - senderMs;
}
