#include "HttpClient.h"

#include "BackgroundRunner.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

bool HttpRequest::hasSecret() const
{
    if (carriesSecret)
        return true;
    for (const auto &[name, value] : headers) {
        for (const char *secret : {"Authorization", "Proxy-Authorization", "Cookie"})
            if (name.compare(secret, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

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

namespace {
int defaultPort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}
}

bool HttpClient::sameOrigin(const QUrl &a, const QUrl &b)
{
    // QUrl keeps scheme and host in lower case already.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool HttpClient::mayFollow(const HttpRequest &request, const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme();
    if (!to.isValid() || to.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    if (from.scheme() == QLatin1String("https") && scheme != QLatin1String("https"))
        return false;
    // Every hop of a request with a secret stays on the origin it was sent to.
    return !request.hasSecret() || sameOrigin(request.url, to);
}

QString HttpClient::redirectRefusedText()
{
    return QCoreApplication::translate("HttpClient", "The server sent the request elsewhere; not followed.");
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
HttpResponse refusedRedirect()
{
    HttpResponse response;
    response.error = HttpResponse::Error::redirectRefused;
    response.errorString = HttpClient::redirectRefusedText();
    return response;
}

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

struct NetworkHttpClient::Exchange {
    HttpRequest request; // as the caller sent it
    Completion completion;
    TaskHandle timeout;
    bool delivered = false;
    QPointer<QNetworkReply> reply; // the current hop's
    QUrl at; // where the current hop went
    int redirects = 0;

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
    auto exchange = std::make_shared<Exchange>();
    exchange->request = request;
    exchange->completion = std::move(completion);
    exchange->timeout = m_scheduler.after(request.timeoutSeconds, [exchange] {
        HttpResponse response;
        response.error = HttpResponse::Error::timedOut;
        response.errorString = QStringLiteral("The request timed out.");
        exchange->finish(std::move(response));
        if (exchange->reply)
            exchange->reply->abort(); // finished() follows; its delivery is swallowed
    });
    issue(exchange, request.method, request.url, request.body);
}

void NetworkHttpClient::issue(const std::shared_ptr<Exchange> &exchange, const QByteArray &method, const QUrl &url,
                              const QByteArray &body)
{
    const HttpRequest &request = exchange->request;
    QNetworkRequest networkRequest(url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Our own time-out covers the whole exchange; Qt's per-transfer one stays off.
    networkRequest.setTransferTimeout(0);
    // Each redirect is decided here before anything goes there (Qt 6.4's user-verified policy
    // breaks down on the second hop).
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Made on the first request: most sessions send none, and the manager pulls in much of Qt's
    // network stack.
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    // A custom verb carries an upload device even without a body, and Qt then sends the request
    // again now and then after a closed connection: a GET goes as itself.
    QNetworkReply *reply = method == "GET" && body.isEmpty()
                               ? m_manager->get(networkRequest)
                               : m_manager->sendCustomRequest(networkRequest, method, body);
    exchange->reply = reply;
    exchange->at = url;

    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, exchange, method, body] {
        reply->deleteLater();
        if (exchange->delivered) // an aborted reply has nothing left to read
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect || location.isEmpty())
            return exchange->finish(responseFrom(reply));
        const QUrl to = exchange->at.resolved(QUrl::fromEncoded(location));
        if (exchange->redirects >= HttpRequest::kMaxRedirects || !mayFollow(exchange->request, exchange->at, to))
            return exchange->finish(refusedRedirect());
        ++exchange->redirects;
        // 307 and 308 repeat the request as it was; the others fetch what they point at.
        const bool same = status == 307 || status == 308;
        issue(exchange, same ? method : QByteArray("GET"), to, same ? body : QByteArray());
    });
    // Checked as the answer arrives, so an endless or huge body never fills memory: by its
    // declared length first, then by what is buffered. The header block is looked at once it
    // is whole (Qt 6.4 tells nothing before): it never reaches the caller past its cap.
    const qint64 limit = std::max<qint64>(request.maxBodyBytes, 0);
    const qint64 headerLimit = std::min(limit, HttpRequest::kMaxHeaderBytes);
    const auto tooLarge = [reply, exchange, limit, headerLimit] {
        if (exchange->delivered)
            return;
        qint64 headerBytes = 0;
        for (const auto &[name, value] : reply->rawHeaderPairs())
            headerBytes += name.size() + value.size() + 4; // ": " and CRLF
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((declared.isValid() && declared.toLongLong() > limit) || reply->bytesAvailable() > limit
            || headerBytes > headerLimit) {
            HttpResponse response;
            response.error = HttpResponse::Error::tooLarge;
            response.errorString =
                QCoreApplication::translate("HttpClient", "The answer is larger than %1; it was not read.")
                    .arg(QLocale().formattedDataSize(limit, 0, QLocale::DataSizeSIFormat));
            exchange->finish(std::move(response));
            reply->abort(); // finished() follows; its delivery is swallowed
        }
    };
    reply->setReadBufferSize(limit + 1); // what is buffered never passes the limit by more than a byte
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, tooLarge);
    QObject::connect(reply, &QIODevice::readyRead, reply, tooLarge);
}
