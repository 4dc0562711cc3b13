#pragma once

#include "BackgroundRunner.h"

#include <deque>

// Holds each job until the test runs it, so a test decides when background work happens and ends.
class HeldRunner final : public BackgroundRunner {
public:
    void run(Job job) override { m_jobs.push_back(std::move(job)); }
    int held() const { return int(m_jobs.size()); }
    // How many finished jobs came back to the main thread (a job with nothing to tell does not).
    int mainParts() const { return m_mainParts; }
    // Runs the oldest job and its main-thread part.
    void finishNext() { finish(0); }
    // Runs the job held at `index` (0: the oldest) and its main-thread part.
    void finish(int index)
    {
        Job job = std::move(m_jobs.at(size_t(index)));
        m_jobs.erase(m_jobs.begin() + index);
        if (MainPart then = job()) {
            ++m_mainParts;
            then();
        }
    }

private:
    std::deque<Job> m_jobs;
    int m_mainParts = 0;
};
