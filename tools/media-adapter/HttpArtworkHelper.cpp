// halyn-media-adapter-http URL MAX_BYTES TIMEOUT_MS: the adapter's web artwork, started only
// when a player names an http(s) picture. Writes the byte count in decimal, a line feed and the
// bytes to standard output and exits 0; on any failure it writes nothing and exits 1.
#include "StdoutWrite.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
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

    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &app, [reply, maxBytes] {
        QByteArray bytes;
        if (reply->error() == QNetworkReply::NoError)
            bytes = reply->readAll();
        if (bytes.isEmpty() || bytes.size() > maxBytes) {
            QCoreApplication::exit(1);
            return;
        }
        const QByteArray answer = QByteArray::number(bytes.size()) + '\n' + bytes;
        const bool written = writeAllToStdout(std::string_view(answer.constData(), size_t(answer.size())));
        QCoreApplication::exit(written ? 0 : 1);
    });
    // The whole run, redirects included, stays within the time-out.
    QTimer::singleShot(timeoutMs, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
