#include "HttpClient.h"

#include "BackgroundRunner.h"
#include "Scheduler.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QFuture<HttpResponse> HttpClient::sendAsync(const HttpRequest &request)
{
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    QFuture<HttpResponse> future = promise->future();
    promise->start();
    send(request, [promise](HttpResponse response) {
        promise->addResult(std::move(response));
        promise->finish();
    });
    return future;
}

QByteArray HttpClient::percentEncodeQueryValue(const QString &value)
{
    // Everything but the unreserved characters (A-Z a-z 0-9 - . _ ~), "+" included, upper-case hex.
    return value.toUtf8().toPercentEncoding();
}

QUrl HttpClient::withQuery(const QUrl &base, const QList<std::pair<QString, QString>> &items)
{
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += percentEncodeQueryValue(name) + '=' + percentEncodeQueryValue(value);
    }
    QUrl url = base;
    // Strict mode keeps every escape as written; the text is plain ASCII by now.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

NetworkHttpClient::NetworkHttpClient(Scheduler &scheduler, std::shared_ptr<BackgroundRunner> runner)
    : m_scheduler(scheduler), m_runner(std::move(runner))
{
}

NetworkHttpClient::~NetworkHttpClient() = default;

NetworkHttpClient &NetworkHttpClient::shared()
{
    static NetworkHttpClient client(QtScheduler::shared());
    return client;
}

namespace {
struct Exchange {
    HttpClient::Completion completion;
    TaskHandle timeout;
    bool delivered = false;

    void finish(HttpResponse response)
    {
        if (delivered)
            return;
        delivered = true;
        timeout.cancel();
        if (auto done = std::move(completion))
            done(std::move(response));
    }
};

HttpResponse responseFrom(QNetworkReply *reply)
{
    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        response.status = status.toInt();
        response.error = HttpResponse::Error::none;
        for (const auto &pair : reply->rawHeaderPairs())
            response.headers.append({pair.first, pair.second});
        response.body = reply->readAll();
    } else {
        response.error = HttpResponse::Error::network;
        response.errorString = reply->errorString();
    }
    return response;
}
}

void NetworkHttpClient::send(const HttpRequest &request, Completion completion)
{
    // The first HTTPS request would load the TLS library and Qt's plugin for it on this thread
    // (15 ms and more, e.g. mid-way through the panel's opening), so the runner loads them first
    // and the requests go out after, in order.
    if (m_tlsLoaded || request.url.scheme() != QLatin1String("https")) {
        start(request, std::move(completion));
        return;
    }
    m_waitingForTls.emplace_back(request, std::move(completion));
    if (m_waitingForTls.size() > 1)
        return; // already loading
    if (!m_runner)
        m_runner = std::make_shared<ThreadPoolRunner>();
    // The runner's main part never runs once the runner is gone, and this client owns it.
    m_runner->run([this]() -> BackgroundRunner::MainPart {
        QSslSocket::supportsSsl();
        QSslConfiguration::defaultConfiguration();
        return [this] {
            m_tlsLoaded = true;
            for (auto &[request, completion] : std::exchange(m_waitingForTls, {}))
                start(request, std::move(completion));
        };
    });
}

void NetworkHttpClient::start(const HttpRequest &request, Completion completion)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Our own time-out covers the whole exchange; Qt's per-transfer one stays off.
    networkRequest.setTransferTimeout(0);
    // Made on the first request: most sessions send none, and the manager pulls in much of Qt's
    // network stack.
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = m_manager->sendCustomRequest(networkRequest, request.method, request.body);

    auto exchange = std::make_shared<Exchange>();
    exchange->completion = std::move(completion);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, exchange] {
        if (!exchange->delivered) // an aborted reply has nothing left to read
            exchange->finish(responseFrom(reply));
        reply->deleteLater();
    });
    // Checked as the answer arrives, so an endless or huge body never fills memory: by its
    // declared length first, then by what is buffered.
    const qint64 limit = std::max<qint64>(request.maxBodyBytes, 0);
    const auto tooLarge = [reply, exchange, limit] {
        if (exchange->delivered)
            return;
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((declared.isValid() && declared.toLongLong() > limit) || reply->bytesAvailable() > limit) {
            HttpResponse response;
            response.error = HttpResponse::Error::tooLarge;
            response.errorString = QStringLiteral("The response is larger than %1 bytes.").arg(limit);
            exchange->finish(std::move(response));
            reply->abort(); // finished() follows; its delivery is swallowed
        }
    };
    reply->setReadBufferSize(limit + 1); // what is buffered never passes the limit by more than a byte
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, tooLarge);
    QObject::connect(reply, &QIODevice::readyRead, reply, tooLarge);
    exchange->timeout = m_scheduler.after(request.timeoutSeconds, [reply = QPointer<QNetworkReply>(reply), exchange] {
        HttpResponse response;
        response.error = HttpResponse::Error::timedOut;
        response.errorString = QStringLiteral("The request timed out.");
        exchange->finish(std::move(response));
        if (reply)
            reply->abort(); // finished() follows; its delivery is swallowed
    });
}
