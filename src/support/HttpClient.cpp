#include "HttpClient.h"

#include "BackgroundRunner.h"
#include "Scheduler.h"

#include "HttpResponseParser.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QPromise>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>
#include <optional>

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
    : m_scheduler(scheduler), m_runner(std::move(runner)), m_sockets(std::make_unique<QObject>())
{}

NetworkHttpClient::~NetworkHttpClient() = default;

NetworkHttpClient &NetworkHttpClient::shared()
{
    static NetworkHttpClient client(QtScheduler::shared());
    return client;
}

namespace {
HttpResponse failure(HttpResponse::Error error, QString text)
{
    HttpResponse response;
    response.error = error;
    response.errorString = std::move(text);
    return response;
}

QString tooLargeText(qint64 limit)
{
    return QCoreApplication::translate("HttpClient", "The answer is larger than %1; it was not read.")
        .arg(QLocale().formattedDataSize(limit, 0, QLocale::DataSizeSIFormat));
}

// The request as it goes on the wire, or nothing when a field would break its framing (a line
// end or NUL in a value, a name that is no token): outside text never adds a field of its own.
std::optional<QByteArray> wireRequest(const HttpRequest &request, const QByteArray &method, const QUrl &url,
                                      const QByteArray &body)
{
    if (!HttpResponseParser::isToken(method))
        return std::nullopt;
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port();
    if (port >= 0 && port != (url.scheme() == QLatin1String("https") ? 443 : 80))
        host += ':' + QByteArray::number(port);

    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    bool agent = false;
    bool language = false;
    for (const auto &[name, value] : request.headers) {
        if (!HttpResponseParser::isToken(name) || value.contains('\r') || value.contains('\n') || value.contains('\0'))
            return std::nullopt;
        // The framing is this client's own.
        bool framing = false;
        for (const char *own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"})
            framing = framing || name.compare(own, Qt::CaseInsensitive) == 0;
        if (framing)
            continue;
        agent = agent || name.compare("User-Agent", Qt::CaseInsensitive) == 0;
        language = language || name.compare("Accept-Language", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    // What servers got from Qt's client before, so their answers stay as they were.
    if (!agent)
        out += "User-Agent: Mozilla/5.0\r\n";
    if (!language) {
        const QByteArray locale = QLocale().name().replace(u'_', u'-').toLatin1();
        QByteArray languages = locale == "C" ? QByteArray("en,*") : locale + (locale.startsWith("en") ? ",*" : ",en,*");
        out += "Accept-Language: " + languages + "\r\n";
    }
    if (!body.isEmpty() || (method != "GET" && method != "HEAD" && method != "DELETE"))
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // One exchange per connection: a closed connection never leaves a request to send again.
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}
}

struct NetworkHttpClient::Exchange {
    HttpRequest request; // as the caller sent it
    Completion completion;
    TaskHandle timeout;
    bool delivered = false;
    QPointer<QSslSocket> socket; // the current hop's
    std::optional<HttpResponseParser> parser;
    QUrl at; // where the current hop went
    int redirects = 0;

    void dropSocket()
    {
        if (QSslSocket *gone = socket.data()) {
            socket = nullptr; // its handlers see they are no longer the current hop
            gone->abort();
            gone->deleteLater();
        }
    }

    void finish(HttpResponse response)
    {
        if (delivered)
            return;
        delivered = true;
        timeout.cancel();
        dropSocket();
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
        exchange->finish(failure(HttpResponse::Error::timedOut,
                                 QCoreApplication::translate("HttpClient", "The request timed out.")));
    });
    // Never inside send(): even a request refused at once answers from the event loop.
    QMetaObject::invokeMethod(
        m_sockets.get(),
        [this, exchange] {
            if (!exchange->delivered)
                issue(exchange, exchange->request.method, exchange->request.url, exchange->request.body);
        },
        Qt::QueuedConnection);
}

void NetworkHttpClient::issue(const std::shared_ptr<Exchange> &exchange, const QByteArray &method, const QUrl &url,
                              const QByteArray &body)
{
    const HttpRequest &request = exchange->request;
    const bool secure = url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!secure && url.scheme() != QLatin1String("http")))
        return exchange->finish(failure(HttpResponse::Error::network,
                                        QCoreApplication::translate("HttpClient", "The address is not valid.")));
    const std::optional<QByteArray> wire = wireRequest(request, method, url, body);
    if (!wire)
        return exchange->finish(failure(HttpResponse::Error::network,
                                        QCoreApplication::translate("HttpClient", "The request could not be sent.")));

    // Read here, not by Qt's client: that one keeps a whole header block in memory before it
    // tells anything, so a cap on it could only be checked after the fact.
    const qint64 limit = std::max<qint64>(request.maxBodyBytes, 0);
    exchange->parser.emplace(limit, std::min(limit, HttpRequest::kMaxHeaderBytes), method == "HEAD");
    exchange->at = url;
    auto *socket = new QSslSocket(m_sockets.get());
    exchange->socket = socket;
    // Qt's own buffer stays small; what is kept is the parser's, within the caps.
    socket->setReadBufferSize(64 * 1024);

    const auto current = [exchange, socket] { return !exchange->delivered && exchange->socket == socket; };
    // What the parser ended with: the response, a redirect to follow or refuse, or a failure.
    const auto conclude = [this, exchange, method, body, limit](HttpResponseParser::State state) {
        HttpResponseParser &parser = *exchange->parser;
        switch (state) {
        case HttpResponseParser::State::reading:
            return;
        case HttpResponseParser::State::tooLarge:
            return exchange->finish(failure(HttpResponse::Error::tooLarge, tooLargeText(limit)));
        case HttpResponseParser::State::malformed:
            return exchange->finish(
                failure(HttpResponse::Error::network,
                        QCoreApplication::translate("HttpClient", "The server's answer could not be read.")));
        case HttpResponseParser::State::cutShort:
            return exchange->finish(failure(
                HttpResponse::Error::network,
                QCoreApplication::translate("HttpClient", "The connection closed before the answer was complete.")));
        case HttpResponseParser::State::done:
            break;
        }
        HttpResponse response;
        response.error = HttpResponse::Error::none;
        response.status = parser.status();
        response.headers = parser.headers();
        response.body = parser.takeBody();
        const QByteArray location = response.header("Location");
        const int status = response.status;
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect || location.isEmpty())
            return exchange->finish(std::move(response));
        const QUrl to = exchange->at.resolved(QUrl::fromEncoded(location));
        if (exchange->redirects >= HttpRequest::kMaxRedirects || !mayFollow(exchange->request, exchange->at, to))
            return exchange->finish(failure(HttpResponse::Error::redirectRefused, redirectRefusedText()));
        ++exchange->redirects;
        exchange->dropSocket();
        // 307 and 308 repeat the request as it was; the others fetch what they point at.
        const bool same = status == 307 || status == 308;
        issue(exchange, same ? method : QByteArray("GET"), to, same ? body : QByteArray());
    };
    const auto drain = [exchange, socket, current, conclude] {
        char chunk[16 * 1024];
        while (current()) {
            const qint64 got = socket->read(chunk, sizeof chunk);
            if (got <= 0)
                return;
            conclude(exchange->parser->feed(QByteArrayView(chunk, got)));
        }
    };
    const auto ended = [exchange, socket, current, conclude, drain] {
        drain();
        if (!current())
            return;
        if (socket->error() != QAbstractSocket::RemoteHostClosedError
            && socket->error() != QAbstractSocket::UnknownSocketError)
            return exchange->finish(failure(HttpResponse::Error::network, socket->errorString()));
        conclude(exchange->parser->closed());
    };
    const auto sendRequest = [socket, current, request = *wire] {
        if (current())
            socket->write(request);
    };
    QObject::connect(socket, &QIODevice::readyRead, socket, drain);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, ended);
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, ended);
    if (secure) {
        QObject::connect(socket, &QSslSocket::encrypted, socket, sendRequest);
        socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        QObject::connect(socket, &QAbstractSocket::connected, socket, sendRequest);
        socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}
