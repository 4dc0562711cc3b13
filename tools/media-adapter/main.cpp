// halyn-media-adapter: the now-playing state of MPRIS players on the session bus as the
// adapter line protocol, and transport commands to them.
//   stream [--micros] [--debounce=N]   JSON lines on standard output until it closes
//   send N                             0 play, 1 pause, 2 play/pause, 4 next, 5 previous
//   seek µs                            move the chosen player to this position
#include "AdapterProtocol.h"
#include "MprisCommands.h"
#include "MprisStream.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= size_t(n);
    }
    return true;
}

// A pipe or socket on standard output reports an error condition once its reader is gone;
// watching for it ends the run even while nothing is written.
void quitWhenReaderLeaves(QCoreApplication &app)
{
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return;
    auto *notifier = new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        QCoreApplication::exit(0);
    });
}
}

int main(int argc, char **argv)
{
    // A closed reader shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const auto arguments = AdapterProtocol::parseArguments(app.arguments().mid(1));
    if (!arguments) {
        std::fputs("usage: halyn-media-adapter stream [--micros] [--debounce=N] | send N | seek MICROSECONDS\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("halyn-media-adapter: no session bus\n", stderr);
        return 1;
    }
    switch (arguments->mode) {
    case AdapterProtocol::Arguments::Mode::Send:
        return MprisCommands::send(bus, arguments->command);
    case AdapterProtocol::Arguments::Mode::Seek:
        return MprisCommands::seek(bus, arguments->positionUs);
    case AdapterProtocol::Arguments::Mode::Stream:
        break;
    }
    MprisStream stream(bus, arguments->micros, arguments->debounceMs, writeAll);
    QObject::connect(&stream, &MprisStream::readerGone, &app, [] { QCoreApplication::exit(0); });
    quitWhenReaderLeaves(app);
    stream.start();
    return app.exec();
}
