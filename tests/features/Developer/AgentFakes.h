#pragma once

#include "BackgroundRunner.h"
#include "KeystrokeInjector.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <deque>

// Holds each job until the test runs it, so a test decides when a scan happens and ends.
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

// Records what it was asked to type; refuses with `refusal` when set, else keeps `done` for
// the test to call.
class FakeKeystrokeInjector final : public KeystrokeInjector {
public:
    std::optional<Refusal> type(const QList<Qt::Key> &keys, std::optional<qint32> agentPid,
                                std::function<void(bool)> done) override
    {
        typed.append(keys);
        pids.append(agentPid);
        if (refusal)
            return refusal;
        pendingDone = std::move(done);
        return std::nullopt;
    }

    std::optional<Refusal> refusal;
    QList<QList<Qt::Key>> typed;
    QList<std::optional<qint32>> pids;
    std::function<void(bool)> pendingDone;
};

namespace AgentTestFiles {
// Writes `bytes` to `path` (creating folders) and sets its modification time.
inline void write(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(bytes);
    f.flush(); // a later flush would set the time again
    if (modified.isValid())
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline void append(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot append to test file");
    f.write(bytes);
    f.flush(); // a later flush would set the time again
    if (modified.isValid())
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline void setModified(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(modified, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set a test file's time");
}
}
