/*
 * Builds each diagnostic line and sends it, under one lock, either to the test sink or to both
 * syslog and standard error. Lines arrive by a direct write or through a Qt message handler, which
 * picks out messages of one category and passes the others to the handler it replaced. The same
 * lock guards the handler's installation and changes of the sink.
 */
#include "Log.h"

#include <QMutex>
#include <cstdio>
#include <cstring>
#include <syslog.h>

Q_LOGGING_CATEGORY(lcHalyn, "halyn", QtInfoMsg)

namespace {
QMutex mutex;
QtMessageHandler previousHandler = nullptr;
bool handlerInstalled = false;

std::function<void(const QString &)> &testSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

void emitLine(const QString &message)
{
    const QString line = QStringLiteral("Halyn: ") + message;
    QMutexLocker lock(&mutex);
    if (testSink()) {
        // Runs with the lock held, and the mutex is not recursive, so a sink must neither log nor
        // replace itself.
        testSink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    // The message is an argument, not the format, so a percent sign in it is printed as it stands.
    syslog(LOG_USER | LOG_NOTICE, "%s", bytes.constData());
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && std::strcmp(context.category, lcHalyn().categoryName()) == 0) {
        emitLine(message);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}
}

void Log::write(const QString &message)
{
    if (!lcHalyn().isInfoEnabled())
        return;
    // Straight to the sink, not through Qt: inside a message handler (the display-loss save runs
    // in one) Qt prints any further message bare on stderr, past every handler.
    emitLine(message);
}

void Log::installMessageHandler()
{
    QMutexLocker lock(&mutex);
    // A second install would get `handle` back as the previous handler, and a message of another
    // category would then call it without end.
    if (handlerInstalled)
        return;
    previousHandler = qInstallMessageHandler(handle);
    handlerInstalled = true;
}

void Log::setSinkForTesting(std::function<void(const QString &line)> sink)
{
    QMutexLocker lock(&mutex);
    testSink() = std::move(sink);
}
