/*
 * Registers each request with a time-out, checks and completes its headers, and hands it to a
 * transfer object made on the first request that passes the checks. Early failures and the
 * transfer's responses both end through m_exchanges, under the id given at registration. When a
 * transfer needs the desktop's proxy, the question is queued to the thread of the exchanges' home
 * object, and the decision goes back by the same id. That id may have ended meanwhile, so it is
 * checked before asking and again before answering.
 */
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
    : m_scheduler(scheduler), m_options(std::move(options)), m_exchanges(scheduler)
{
    if (!m_options.proxyFor)
        m_options.proxyFor = HttpProxy::system();
    if (!m_options.desktop)
        m_options.desktop = DesktopProxy::libproxy();
    // Has to follow the defaults above, because it is handed m_options.desktop and would otherwise
    // get a null one.
    m_desktopProxies = std::make_unique<DesktopProxyAnswers>(
        m_scheduler, m_options.clock ? *m_options.clock : Clock::system(), m_options.desktop);
    if (m_options.desktopProxyTold)
        m_desktopProxies->setTold(m_options.desktopProxyTold);
}

void NetworkHttpClient::keepDesktopProxy(const QString &origin, const QString &proxy, double seconds)
{
    m_desktopProxies->keep(origin, proxy, seconds);
}

NetworkHttpClient::~NetworkHttpClient()
{
    // The thread ends first, so nothing it delivers outlives m_exchanges.
    m_transfers.reset();
}

namespace {

// Whether `name` is an HTTP token (a field name or method): visible ASCII, no separator.
bool isToken(QByteArrayView name)
{
    // all_of accepts an empty range, hence the separate test. Bytes from 128 up fail whether char
    // is signed (negative, so below the space) or unsigned (not below 127).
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
        // A field the caller set wins over the default below, however its name is capitalised.
        agent = agent || name.compare("User-Agent", Qt::CaseInsensitive) == 0;
        language = language || name.compare("Accept-Language", Qt::CaseInsensitive) == 0;
    }
    // What servers got from Qt's client before, so their answers stay as they were.
    if (!agent)
        out.headers.append({QByteArray("User-Agent"), QByteArray("Mozilla/5.0")});
    if (!language) {
        // A locale de_DE gives "de-DE,en,*", en_US gives "en-US,*" since English is already there,
        // and C gives "en,*".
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
    // Registered before the checks, so a refused request also has an id to complete under. The
    // time-out can strike when no transfer object was made yet, hence the null test.
    const quint64 id = m_exchanges.add(std::move(completion), request.timeoutSeconds, [this](quint64 timedOut) {
        if (m_transfers)
            m_transfers->cancel(timedOut);
    });
    const QUrl &url = request.url;
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return m_exchanges.finishLater(
            id, HttpResponse::failed(HttpResponse::Error::network,
                                     QCoreApplication::translate("HttpClient", "The address is not valid.")));
    std::optional<HttpRequest> out = prepared(request);
    if (!out)
        return m_exchanges.finishLater(
            id, HttpResponse::failed(HttpResponse::Error::network,
                                     QCoreApplication::translate("HttpClient", "The request could not be sent.")));
    if (!m_transfers) {
        m_transfers = std::make_unique<HttpTransfers>(
            HttpTransfers::Settings{m_options.proxyFor, m_options.pinnedAddresses,
                                    QFile::encodeName(m_options.authorities),
                                    [this](quint64 waiting, const QUrl &at) {
                                        // Queued, so the transfer's callback returns at once and
                                        // the desktop is asked from the home object's event loop.
                                        QMetaObject::invokeMethod(
                                            m_exchanges.home(), [this, waiting, at] { askDesktopProxy(waiting, at); },
                                            Qt::QueuedConnection);
                                    }},
            [this](quint64 done, HttpResponse response) { m_exchanges.finishLater(done, std::move(response)); });
    }
    m_transfers->start(id, std::move(*out));
}

void NetworkHttpClient::askDesktopProxy(quint64 id, const QUrl &url)
{
    if (!m_exchanges.waiting(id))
        return; // timed out meanwhile
    m_desktopProxies->decide(url, [this, id](DesktopProxyAnswers::Decision decision) {
        // The decision may come after the exchange has ended, so the test made before asking does
        // not hold here any more.
        if (m_transfers && m_exchanges.waiting(id))
            m_transfers->proxyDecided(id, std::move(decision));
    });
}
