/*
 * Each run is appended to a list, and its position there is the index by which finish later
 * delivers the result, at most once.
 */
#include "FakeProcessRunner.h"

#include "ManualScheduler.h"

namespace {
ManualScheduler &unusedScheduler()
{
    // Built on first use and shared by every fake, for the base constructor.
    static ManualScheduler scheduler;
    return scheduler;
}
}

FakeProcessRunner::FakeProcessRunner() : ProcessRunner(unusedScheduler()) {}

void FakeProcessRunner::run(const QString &program, const QStringList &arguments, const Options &options,
                            double timeoutSeconds, Completion completion)
{
    m_calls.append({program, arguments, timeoutSeconds, std::move(completion), options, false});
    if (m_responder)
        finish(int(m_calls.size()) - 1, m_responder(program, arguments));
}

void FakeProcessRunner::finish(int index, std::optional<QString> result)
{
    if (index < 0 || index >= m_calls.size() || m_calls[index].finished)
        return;
    m_calls[index].finished = true;
    // Moved to a local first: a completion that calls run() again grows m_calls, which may
    // relocate this entry.
    if (auto completion = std::move(m_calls[index].completion))
        completion(std::move(result));
}

int FakeProcessRunner::pendingCount() const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(), [](const Call &c) { return !c.finished; }));
}
