#include "NetworkHttpClient.h"

#include "Clock.h"
#include "DesktopProxy.h"
#include "HttpTransfers.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <optional>

NetworkHttpClient::NetworkHttpClient(Scheduler &scheduler) : NetworkHttpClient(scheduler, Options{}) {}

NetworkHttpClient::NetworkHttpClient(Scheduler &scheduler, Options options)
    : m_scheduler(scheduler), m_options(std::move(options)), m_home(std::make_unique<QObject>())
{
    if (!m_options.proxyFor)
        m_options.proxyFor = HttpProxy::system();
    if (!m_options.desktop)
        m_options.desktop = DesktopProxy::libproxy();
    m_desktopProxies = std::make_unique<DesktopProxyAnswers>(
        m_scheduler, m_options.clock ? *m_options.clock : Clock::system(), m_options.desktop);
}

NetworkHttpClient::~NetworkHttpClient()
{
    // The thread ends first, so nothing it delivers outlives m_home.
    m_transfers.reset();
}

namespace {

// Whether `name` is an HTTP token (a field name or method): visible ASCII, no separator.
bool isToken(QByteArrayView name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 127 && !QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c);
    });
}

// The request as it goes out, or nothing when a field would break its framing (a line end or
// NUL in a value, a name that is no token): outside text never adds a field of its own.
std::optional<HttpRequest> prepared(const HttpRequest &request)
{
    if (!isToken(request.method))
        return std::nullopt;
    HttpRequest out = request;
    bool agent = false;
    bool language = false;
    for (const auto &[name, value] : request.headers) {
        if (!isToken(name) || value.contains('\r') || value.contains('\n') || value.contains('\0'))
            return std::nullopt;
        agent = agent || name.compare("User-Agent", Qt::CaseInsensitive) == 0;
        language = language || name.compare("Accept-Language", Qt::CaseInsensitive) == 0;
    }
    // What servers got from Qt's client before, so their answers stay as they were.
    if (!agent)
        out.headers.append({QByteArray("User-Agent"), QByteArray("Mozilla/5.0")});
    if (!language) {
        const QByteArray locale = QLocale().name().replace(u'_', u'-').toLatin1();
        const QByteArray languages =
            locale == "C" ? QByteArray("en,*") : locale + (locale.startsWith("en") ? ",*" : ",en,*");
        out.headers.append({QByteArray("Accept-Language"), languages});
    }
    return out;
}
}

void NetworkHttpClient::send(const HttpRequest &request, Completion completion)
{
    const quint64 id = ++m_lastId;
    Exchange &exchange = m_exchanges[id];
    exchange.completion = std::move(completion);
    exchange.timeout = m_scheduler.after(request.timeoutSeconds, [this, id] {
        finish(id, HttpResponse::failed(HttpResponse::Error::timedOut, timedOutText()));
        if (m_transfers)
            m_transfers->cancel(id);
    });
    const QUrl &url = request.url;
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return finishLater(
            id, HttpResponse::failed(HttpResponse::Error::network,
                                     QCoreApplication::translate("HttpClient", "The address is not valid.")));
    std::optional<HttpRequest> out = prepared(request);
    if (!out)
        return finishLater(
            id, HttpResponse::failed(HttpResponse::Error::network,
                                     QCoreApplication::translate("HttpClient", "The request could not be sent.")));
    if (!m_transfers) {
        m_transfers = std::make_unique<HttpTransfers>(
            HttpTransfers::Settings{
                m_options.proxyFor, m_options.pinnedAddresses, QFile::encodeName(m_options.authorities),
                [this](quint64 waiting, const QUrl &at) {
                    QMetaObject::invokeMethod(
                        m_home.get(), [this, waiting, at] { askDesktopProxy(waiting, at); }, Qt::QueuedConnection);
                }},
            [this](quint64 done, HttpResponse response) { finishLater(done, std::move(response)); });
    }
    m_transfers->start(id, std::move(*out));
}

void NetworkHttpClient::askDesktopProxy(quint64 id, const QUrl &url)
{
    if (!m_exchanges.contains(id))
        return; // timed out meanwhile
    m_desktopProxies->decide(url, [this, id](DesktopProxyAnswers::Decision decision) {
        if (m_transfers && m_exchanges.contains(id))
            m_transfers->proxyDecided(id, std::move(decision));
    });
}

void NetworkHttpClient::finishLater(quint64 id, HttpResponse response)
{
    QMetaObject::invokeMethod(
        m_home.get(), [this, id, response = std::move(response)]() mutable { finish(id, std::move(response)); },
        Qt::QueuedConnection);
}

void NetworkHttpClient::finish(quint64 id, HttpResponse response)
{
    const auto found = m_exchanges.find(id);
    if (found == m_exchanges.end())
        return;
    Completion done = std::move(found->second.completion);
    m_exchanges.erase(found); // its time-out goes with it
    if (done)
        done(std::move(response));
}
