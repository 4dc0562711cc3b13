// halyn-http: the program's web exchanges, made here so that libcurl, TLS and the desktop's
// proxy look-up never load into the panel. Says its Hello, then reads the program's Hello and
// its Start frames on standard input, answers each with a Done frame on standard output
// (HttpHelperProtocol), tells each proxy the desktop gives in a Proxy frame, and ends at the end
// of its input (or at once when the program speaks another version).
#include "HttpHelperProtocol.h"
#include "NetworkHttpClient.h"
#include "Scheduler.h"
#include "StdoutWrite.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <utility>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK) != 0)
        return 2;
    // The program is gone, and so is any reader.
    const auto send = [](const QByteArray &frame) {
        if (!writeAllToStdout(std::string_view(frame.constData(), size_t(frame.size()))))
            ::_exit(1);
    };
    // Said first: a program of another version parts with us before it asks anything.
    send(HttpHelperProtocol::hello());
    NetworkHttpClient::Options options;
    options.desktopProxyTold = [&send](const QString &origin, const QString &proxy, double keptSeconds) {
        send(HttpHelperProtocol::frame(HttpHelperProtocol::ProxyAnswer{origin, proxy, keptSeconds}));
    };
    NetworkHttpClient http(QtScheduler::shared(), std::move(options));
    bool greeted = false;
    HttpHelperProtocol::Frames requests(HttpHelperProtocol::kMaxStartFrameBytes);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // The program let us go (or is gone): what is under way is dropped, and nothing
            // waits for a look-up or a transfer thread.
            if (n <= 0)
                ::_exit(0);
            requests.append(QByteArrayView(buffer, n));
        }
        while (const std::optional<QByteArray> payload = requests.next()) {
            if (!std::exchange(greeted, true)) {
                if (HttpHelperProtocol::readHello(*payload) != HttpHelperProtocol::kVersion)
                    ::_exit(4);
                continue;
            }
            std::optional<HttpHelperProtocol::Start> start = HttpHelperProtocol::readStart(*payload);
            if (!start)
                ::_exit(3);
            for (const HttpHelperProtocol::ProxyAnswer &kept : start->proxies)
                http.keepDesktopProxy(kept.origin, kept.proxy, kept.keptSeconds);
            http.send(start->request, [&send, id = start->id](HttpResponse response) {
                send(HttpHelperProtocol::frame(HttpHelperProtocol::Done{id, std::move(response)}));
            });
        }
        if (requests.failed())
            ::_exit(3);
    });
    return app.exec();
}
