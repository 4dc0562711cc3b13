#pragma once

#include "BackgroundRunner.h"

#include <deque>

// Holds each job until the test runs it, so a test decides when background work happens and ends.
class HeldRunner final : public BackgroundRunner {
public:
    void run(Job job) override { m_jobs.push_back(std::move(job)); }
    int held() const { return int(m_jobs.size()); }
    // Runs the oldest job and its main-thread part.
    void finishNext()
    {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (MainPart then = job())
            then();
    }

private:
    std::deque<Job> m_jobs;
};
