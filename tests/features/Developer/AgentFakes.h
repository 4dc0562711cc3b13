#pragma once

#include "HeldRunner.h"
#include "KeystrokeInjector.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

// Records what it was asked to type; refuses with `refusal` when set, else keeps `done` for
// the test to call.
class FakeKeystrokeInjector final : public KeystrokeInjector {
public:
    bool canType() const override { return trusted; }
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

    bool trusted = true;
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
