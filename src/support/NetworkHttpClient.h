#pragma once

#include "HttpClient.h"
#include "HttpProxy.h"
#include "Scheduler.h"

#include <QList>
#include <QString>
#include <memory>
#include <unordered_map>

class Clock;
class DesktopProxy;
class DesktopProxyAnswers;
class HttpTransfers;
class QObject;

// The program's client: libcurl (HTTP/1.1 and HTTP/2, connections reused, compressed answers
// decoded, TLS peers verified against the system's authorities) on a thread of its own, made on
// the first request; completions come back on the main thread. Each request goes through the
// proxy `Options::proxyFor` gives for its URL, else the desktop's (`Options::desktop`, asked on
// the main thread through DesktopProxyAnswers: a request waits for it alone, a few seconds at
// most), read within its caps as the bytes arrive. The time-out goes through the scheduler.
class NetworkHttpClient final : public HttpClient {
public:
    struct Options {
        // Each request's proxy, asked on the client's thread; none: HttpProxy::system().
        HttpProxy::Lookup proxyFor = {};
        // Names pinned to addresses tried in the order given ("name:port:[::1],127.0.0.1", as
        // curl's --resolve), so a test can put a broken address first.
        QList<QByteArray> pinnedAddresses = {};
        // A PEM file of the authorities TLS peers are checked against instead of the system's
        // bundle (/etc/ssl/certs/ca-certificates.crt), read once for the client's life.
        QString authorities = {};
        // Where a URL's proxy is asked when proxyFor leaves it to the desktop; none: libproxy.
        std::shared_ptr<DesktopProxy> desktop = nullptr;
        // Keeps the desktop's answers for a while; none: the system clock.
        const Clock *clock = nullptr;
        // Told each answer the desktop gives (origin, proxy, seconds it is kept), as it comes.
        std::function<void(const QString &origin, const QString &proxy, double keptSeconds)> desktopProxyTold = {};
    };

    explicit NetworkHttpClient(Scheduler &scheduler);
    NetworkHttpClient(Scheduler &scheduler, Options options);
    ~NetworkHttpClient() override;

    void send(const HttpRequest &request, Completion completion) override;
    // An answer of the desktop's learnt before (by an earlier process), good `seconds` more.
    void keepDesktopProxy(const QString &origin, const QString &proxy, double seconds);

private:
    // On the main thread: the desktop's proxy of the hop of `id` at `url`.
    void askDesktopProxy(quint64 id, const QUrl &url);

    Scheduler &m_scheduler;
    Options m_options;
    // Outcomes arrive on the main thread through it; outlives the transfers' thread.
    HttpExchanges m_exchanges;
    std::unique_ptr<DesktopProxyAnswers> m_desktopProxies;
    // Made on the first request.
    std::unique_ptr<HttpTransfers> m_transfers;
};
