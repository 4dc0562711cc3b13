#pragma once

#include "Log.h"

#include <QMutex>
#include <QStringList>

// The program's log lines while it lives (a pool thread may log too), the real sink back once
// it goes, however the test ends: a failed assertion must not leave the next test logging into
// a list that is gone.
class LogCapture {
public:
    LogCapture()
    {
        Log::setSinkForTesting([this](const QString &line) {
            const QMutexLocker lock(&m_mutex);
            m_lines << line;
        });
    }
    ~LogCapture() { Log::setSinkForTesting({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
