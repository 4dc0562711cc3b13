// halyn-http: the program's web exchanges, made here so that libcurl, TLS and the desktop's
// proxy look-up never load into the panel. Reads Start frames on standard input, answers each
// with a Done frame on standard output (HttpHelperProtocol), and ends at the end of its input.
#include "HttpHelperProtocol.h"
#include "NetworkHttpClient.h"
#include "Scheduler.h"
#include "StdoutWrite.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK) != 0)
        return 2;
    NetworkHttpClient http(QtScheduler::shared());
    HttpHelperProtocol::Frames requests(HttpHelperProtocol::kMaxRequestBodyBytes
                                        + HttpHelperProtocol::kFrameOverheadBytes);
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
            std::optional<HttpHelperProtocol::Start> start = HttpHelperProtocol::readStart(*payload);
            if (!start)
                ::_exit(3);
            http.send(start->request, [id = start->id](HttpResponse response) {
                const QByteArray done = HttpHelperProtocol::frame(HttpHelperProtocol::Done{id, std::move(response)});
                // The program is gone, and so is any reader.
                if (!writeAllToStdout(std::string_view(done.constData(), size_t(done.size()))))
                    ::_exit(1);
            });
        }
        if (requests.failed())
            ::_exit(3);
    });
    return app.exec();
}
