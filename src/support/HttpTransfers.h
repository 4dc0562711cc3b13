#pragma once

#include "DesktopProxy.h"
#include "HttpClient.h"
#include "HttpProxy.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// NetworkHttpClient's transfers: libcurl's multi interface on a thread of its own, so neither a
// name look-up, a proxy look-up, a TLS handshake nor reading an answer ever runs on the main
// thread. Each exchange follows its redirects by HttpClient::mayFollow (libcurl's own following
// is off) and is read within its caps as the bytes arrive: the header block in the header
// callback, the body (decoded, when compressed) in the write callback.
class HttpTransfers {
public:
    struct Settings {
        HttpProxy::Lookup proxyFor; // called on this thread; none: straight to every server
        QList<QByteArray> pinnedAddresses; // "name:port:address,address", as curl's --resolve
        QByteArray authorities; // a PEM file of the authorities TLS peers are checked against; none: the system's
        // Called on this thread for a hop whose proxy proxyFor leaves to the desktop; the
        // answer comes through proxyDecided(), while the other transfers go on. None: direct.
        std::function<void(quint64 id, const QUrl &url)> askProxy = {};
    };
    // Called on this object's thread with each exchange's outcome, once, never after cancel().
    using Deliver = std::function<void(quint64 id, HttpResponse response)>;

    HttpTransfers(Settings settings, Deliver deliver);
    // Ends the thread; what is under way is dropped undelivered.
    ~HttpTransfers();
    HttpTransfers(const HttpTransfers &) = delete;
    HttpTransfers &operator=(const HttpTransfers &) = delete;

    // `request` has passed NetworkHttpClient's checks (a valid http(s) URL, fields that keep
    // the request's framing).
    void start(quint64 id, HttpRequest request);
    void cancel(quint64 id);
    // The proxy of the hop `id` waits for, from any thread.
    void proxyDecided(quint64 id, DesktopProxyAnswers::Decision decision);

private:
    struct Transfer;
    struct Command {
        quint64 id;
        std::unique_ptr<HttpRequest> request; // none: cancel, unless a proxy was decided
        std::unique_ptr<DesktopProxyAnswers::Decision> proxy = {};
    };

    void run();
    // libcurl could not be set up: every request fails, until the end.
    void refuseAll();
    void post(Command command);
    void begin(quint64 id, HttpRequest request);
    // Sends the hop the transfer stands at (its first, or where a redirect led it) once its
    // proxy is known.
    void hop(Transfer &transfer);
    void send(Transfer &transfer, const QString &proxy);
    void decided(quint64 id, DesktopProxyAnswers::Decision decision);
    void ended(Transfer &transfer, int code);
    void finish(Transfer &transfer, HttpResponse response);
    void drop(quint64 id);

    static size_t onHeader(char *data, size_t size, size_t count, void *context);
    static size_t onBody(char *data, size_t size, size_t count, void *context);

    const Settings m_settings;
    const Deliver m_deliver;
    std::mutex m_mutex;
    std::vector<Command> m_inbox; // under m_mutex
    bool m_quit = false; // under m_mutex
    std::condition_variable m_wake; // for the thread whose libcurl failed; the multi handle's wake-up otherwise
    std::atomic<void *> m_multi{nullptr}; // the CURLM, once the thread made it
    void *m_share = nullptr; // the thread's CURLSH: TLS sessions its connections resume
    // Owned by the thread.
    std::unordered_map<quint64, std::unique_ptr<Transfer>> m_transfers;
    void *m_pins = nullptr; // curl_slist of pinnedAddresses
    std::thread m_thread;
};
