// halyn-media-adapter-http URL MAX_BYTES TIMEOUT_MS: the adapter's web artwork, started only
// when a player names an http(s) picture. Writes the byte count in decimal, a line feed and the
// bytes to standard output and exits 0; on any failure it writes nothing and exits 1. It asks
// through the program's own HTTP client: the same proxy, redirect rules and caps.
#include "StdoutWrite.h"

#include "NetworkHttpClient.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    const QUrl url(arguments.at(1));
    bool capOk = false, timeoutOk = false;
    const qint64 maxBytes = arguments.at(2).toLongLong(&capOk);
    const int timeoutMs = arguments.at(3).toInt(&timeoutOk);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || !capOk || maxBytes <= 0 || !timeoutOk
        || timeoutMs <= 0)
        return 2;

    // The whole run, redirects included, stays within the time-out.
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = maxBytes;
    request.timeoutSeconds = timeoutMs / 1000.0;
    NetworkHttpClient http(QtScheduler::shared());
    http.send(request, [](const HttpResponse &response) {
        if (!response.isSuccess() || response.body.isEmpty()) {
            QCoreApplication::exit(1);
            return;
        }
        const QByteArray answer = QByteArray::number(response.body.size()) + '\n' + response.body;
        const bool written = writeAllToStdout(std::string_view(answer.constData(), size_t(answer.size())));
        QCoreApplication::exit(written ? 0 : 1);
    });
    return app.exec();
}
