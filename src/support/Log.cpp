#include "Log.h"

#include <QMutex>
#include <cstdio>
#include <syslog.h>

namespace {
QMutex mutex;
std::function<void(const QString &)> &testSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}
}

void Log::write(const QString &message)
{
    const QString line = QStringLiteral("Halyn: ") + message;
    QMutexLocker lock(&mutex);
    if (testSink()) {
        testSink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    syslog(LOG_USER | LOG_NOTICE, "%s", bytes.constData());
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void Log::setSinkForTesting(std::function<void(const QString &line)> sink)
{
    QMutexLocker lock(&mutex);
    testSink() = std::move(sink);
}
