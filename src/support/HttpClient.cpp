/*
 * Holds the rules the program's HTTP clients share, and the table of exchanges they have under
 * way. A client asks `mayFollow` before it takes a redirect; the answer rests on the request's
 * secrets and on origins compared with default ports filled in. `HttpExchanges` gives each request
 * an id, a completion and a time-out, and an answer, a failure or the time-out all end in
 * `finish`, where the first to arrive wins. `sendAsync` wraps the callback form in a future.
 */
#include "HttpClient.h"

#include <QCoreApplication>
#include <QObject>
#include <QPromise>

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
    // The first match wins, so of a header sent several times only the first value is seen.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QFuture<HttpResponse> HttpClient::sendAsync(const HttpRequest &request)
{
    // Shared because std::function must be copyable and a QPromise can only be moved.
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
        // The items ("q", "a+b") and ("n", "") give "q=a%2Bb&n=": an empty value keeps its "=".
        query += percentEncodeQueryValue(name) + '=' + percentEncodeQueryValue(value);
    }
    QUrl url = base;
    // Strict mode keeps every escape as written; the text is plain ASCII by now.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

namespace {
// -1 for any scheme but http and https, so two such URLs without a port still compare as equal.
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

QString HttpClient::originOf(const QUrl &url)
{
    return url.scheme() + QLatin1String("://") + url.host() + u':' + QString::number(url.port(defaultPort(url)));
}

// `from` decides only the https-to-http rule; the secret rule measures against `request.url`, so a
// chain of hops cannot drift away from it.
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

HttpResponse HttpResponse::failed(Error error, QString text)
{
    HttpResponse response;
    response.error = error;
    response.errorString = std::move(text);
    return response;
}

QString HttpClient::timedOutText()
{
    return QCoreApplication::translate("HttpClient", "The request timed out.");
}

HttpExchanges::HttpExchanges(Scheduler &scheduler, std::function<void()> ended)
    : m_scheduler(scheduler), m_ended(std::move(ended)), m_home(std::make_unique<QObject>())
{}

// Defined here, where QObject is a complete type, as the unique_ptr needs. Exchanges still waiting
// are dropped without their completions being run.
HttpExchanges::~HttpExchanges() = default;

quint64 HttpExchanges::add(HttpClient::Completion completion, double timeoutSeconds,
                           std::function<void(quint64 id)> timedOut)
{
    // Ids start at 1 and are not reused, so a late outcome cannot reach a newer exchange.
    const quint64 id = ++m_lastId;
    Waiting &waiting = m_waiting[id];
    waiting.completion = std::move(completion);
    waiting.timeout = m_scheduler.after(timeoutSeconds, [this, id, timedOut = std::move(timedOut)] {
        // The completion has already run when `timedOut` is called, and the id is no longer
        // waiting.
        finish(id, HttpResponse::failed(HttpResponse::Error::timedOut, HttpClient::timedOutText()));
        if (timedOut)
            timedOut(id);
    });
    return id;
}

void HttpExchanges::finish(quint64 id, HttpResponse response)
{
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end())
        return;
    // Taken out before the erase destroys it. With the entry gone first, `m_ended` sees `empty()`
    // as true after the last exchange, and a second `finish` from inside the completion does
    // nothing.
    HttpClient::Completion done = std::move(found->second.completion);
    m_waiting.erase(found); // its time-out goes with it
    // Before the completion, which may send again, or end the client.
    if (m_ended)
        m_ended();
    if (done)
        done(std::move(response));
}

void HttpExchanges::finishLater(quint64 id, HttpResponse response)
{
    // Queued even on the same thread, so a client can refuse a request inside `send()`. The
    // exchange still waits until then, and its time-out may come first.
    QMetaObject::invokeMethod(
        m_home.get(), [this, id, response = std::move(response)]() mutable { finish(id, std::move(response)); },
        Qt::QueuedConnection);
}

std::vector<quint64> HttpExchanges::ids() const
{
    // A copy, so the caller can finish exchanges while looping over it; the order is unspecified.
    std::vector<quint64> ids;
    ids.reserve(m_waiting.size());
    for (const auto &[id, waiting] : m_waiting)
        ids.push_back(id);
    return ids;
}
