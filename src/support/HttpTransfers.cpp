#include "HttpTransfers.h"

#include <QCoreApplication>
#include <QLocale>

#include <curl/curl.h>
#include <openssl/x509_vfy.h>
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// Set up once per process (OpenSSL with it), by the first transfer thread; thread-safe in this
// libcurl (its "threadsafe" feature).
bool curlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// At rest the thread sleeps in curl_multi_poll until woken; this only bounds one wait.
constexpr int kIdleWaitMs = INT_MAX;

QString tooLargeText(qint64 limit)
{
    return QCoreApplication::translate("HttpClient", "The answer is larger than %1; it was not read.")
        .arg(QLocale().formattedDataSize(limit, 0, QLocale::DataSizeSIFormat));
}

QString headerTooLargeText()
{
    return QCoreApplication::translate("HttpClient", "The answer's header block is larger than %1; it was not read.")
        .arg(QLocale().formattedDataSize(HttpRequest::kMaxHeaderBytes, 0, QLocale::DataSizeIecFormat));
}

QString cutText()
{
    return QCoreApplication::translate("HttpClient", "The connection closed before the answer was complete.");
}

QString proxyRefusedText(long status)
{
    if (status == 407)
        return QCoreApplication::translate("HttpClient",
                                           "The proxy wants a user name and password (give them in its address).");
    return QCoreApplication::translate("HttpClient", "The proxy refused to reach the server (HTTP %1).").arg(status);
}

QByteArray headerOf(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// A proxy's own error answer: RFC 9209's Proxy-Status naming an error, or Squid's error field.
bool refusedByProxy(const HttpHeaders &headers)
{
    return headerOf(headers, "Proxy-Status").contains("error=") || !headerOf(headers, "X-Squid-Error").isEmpty();
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

CURLM *multiOf(void *multi)
{
    return static_cast<CURLM *>(multi);
}
}

struct HttpTransfers::Transfer {
    quint64 id = 0;
    HttpRequest request; // as the caller sent it
    // The hop under way.
    QByteArray method;
    QUrl url;
    QByteArray body;
    int redirects = 0;
    CURL *easy = nullptr;
    curl_slist *fields = nullptr;
    bool proxied = false;
    bool awaitingProxy = false;
    char error[CURL_ERROR_SIZE] = {};
    // What its answer brought so far.
    qint64 headerBytes = 0;
    long status = 0;
    HttpHeaders headers;
    bool headerEnded = false; // the final answer's header block is whole
    QByteArray answer;
    bool tooLarge = false;
    bool headerTooLarge = false;

    qint64 bodyCap() const { return std::max<qint64>(request.maxBodyBytes, 0); }

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(fields);
    }
};

HttpTransfers::HttpTransfers(Settings settings, Deliver deliver)
    : m_settings(std::move(settings)), m_deliver(std::move(deliver))
{
    m_thread = std::thread([this] { run(); });
}

HttpTransfers::~HttpTransfers()
{
    {
        // Woken under the lock: the thread sees the end only after, so its multi handle is still there.
        std::lock_guard lock(m_mutex);
        m_quit = true;
        if (void *multi = m_multi.load())
            curl_multi_wakeup(multiOf(multi));
        m_wake.notify_one();
    }
    m_thread.join();
}

void HttpTransfers::start(quint64 id, HttpRequest request)
{
    post({id, std::make_unique<HttpRequest>(std::move(request))});
}

void HttpTransfers::cancel(quint64 id)
{
    post({id, nullptr});
}

void HttpTransfers::proxyDecided(quint64 id, DesktopProxyAnswers::Decision decision)
{
    post({id, nullptr, std::make_unique<DesktopProxyAnswers::Decision>(std::move(decision))});
}

void HttpTransfers::post(Command command)
{
    std::lock_guard lock(m_mutex);
    m_inbox.push_back(std::move(command));
    // Before the thread made its multi handle it has not yet looked at the inbox either.
    if (void *multi = m_multi.load())
        curl_multi_wakeup(multiOf(multi));
    m_wake.notify_one();
}

void HttpTransfers::run()
{
    pthread_setname_np(pthread_self(), "halyn-http");
    if (!curlReady())
        return refuseAll();
    curl_slist *pins = nullptr;
    for (const QByteArray &pin : m_settings.pinnedAddresses)
        pins = curl_slist_append(pins, pin.constData());
    m_pins = pins;
    CURLM *multi = curl_multi_init();
    // Requests to one server share its HTTP/2 connection where it offers one (over https a new
    // one waits for the first connection's handshake to tell, CURLOPT_PIPEWAIT), and a new
    // connection resumes an earlier TLS session.
    curl_multi_setopt(multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
    CURLSH *share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    m_share = share;
    m_multi.store(multi);
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
            commands.swap(m_inbox);
        }
        for (Command &command : commands) {
            if (command.request)
                begin(command.id, std::move(*command.request));
            else if (command.proxy)
                decided(command.id, std::move(*command.proxy));
            else
                drop(command.id);
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message goes with its handle: read it before anything is removed.
            const CURLcode code = message->data.result;
            Transfer *transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer)
                ended(*transfer, code);
        }
        curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    for (auto &[id, transfer] : m_transfers)
        curl_multi_remove_handle(multi, transfer->easy);
    m_transfers.clear();
    m_multi.store(nullptr);
    curl_multi_cleanup(multi);
    curl_share_cleanup(share);
    m_share = nullptr;
    curl_slist_free_all(pins);
    m_pins = nullptr;
}

void HttpTransfers::refuseAll()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_inbox.empty(); });
        if (m_quit)
            return;
        for (Command &command : std::exchange(m_inbox, {})) {
            if (command.request)
                m_deliver(command.id,
                          HttpResponse::failed(HttpResponse::Error::network,
                                               QCoreApplication::translate(
                                                   "HttpClient", "The HTTP library, libcurl, could not be set up.")));
        }
    }
}

void HttpTransfers::begin(quint64 id, HttpRequest request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->method = request.method;
    transfer->url = request.url;
    transfer->body = request.body;
    transfer->request = std::move(request);
    Transfer &added = *transfer;
    m_transfers[id] = std::move(transfer);
    hop(added);
}

void HttpTransfers::drop(quint64 id)
{
    const auto found = m_transfers.find(id);
    if (found == m_transfers.end())
        return;
    curl_multi_remove_handle(multiOf(m_multi.load()), found->second->easy);
    m_transfers.erase(found);
}

void HttpTransfers::finish(Transfer &transfer, HttpResponse response)
{
    const quint64 id = transfer.id;
    drop(id);
    m_deliver(id, std::move(response));
}

void HttpTransfers::hop(Transfer &t)
{
    // Loopback and the environment decide at once; a look-up of the desktop's settings, which
    // can take long, holds this hop alone.
    std::optional<QString> proxy = QString();
    if (!HttpProxy::isLoopback(t.url) && m_settings.proxyFor)
        proxy = m_settings.proxyFor(t.url);
    if (!proxy && m_settings.askProxy) {
        if (t.easy)
            curl_multi_remove_handle(multiOf(m_multi.load()), t.easy);
        t.awaitingProxy = true;
        return m_settings.askProxy(t.id, t.url);
    }
    send(t, proxy.value_or(QString()));
}

void HttpTransfers::decided(quint64 id, DesktopProxyAnswers::Decision decision)
{
    const auto found = m_transfers.find(id);
    if (found == m_transfers.end() || !found->second->awaitingProxy)
        return;
    Transfer &t = *found->second;
    t.awaitingProxy = false;
    if (!decision.failure.isEmpty())
        return finish(t, HttpResponse::failed(HttpResponse::Error::network, decision.failure));
    send(t, decision.proxy);
}

void HttpTransfers::send(Transfer &t, const QString &proxyUrl)
{
    CURLM *multi = multiOf(m_multi.load());
    if (t.easy) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_reset(t.easy);
    } else {
        t.easy = curl_easy_init();
    }
    curl_slist_free_all(std::exchange(t.fields, nullptr));
    t.headerBytes = 0;
    t.status = 0;
    t.headers.clear();
    t.headerEnded = false;
    t.answer.clear();
    t.headerTooLarge = false;
    t.error[0] = '\0';
    if (!t.easy)
        return finish(
            t, HttpResponse::failed(HttpResponse::Error::network,
                                    QCoreApplication::translate("HttpClient", "The request could not be sent.")));
    CURL *easy = t.easy;

    const QByteArray url = t.url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Removing a transfer whose name is still being looked up never waits for the look-up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfers::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfers::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    // Every encoding this libcurl decodes; the caps count the decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH *>(m_share));
    // Only TLS agrees on HTTP/2 (ALPN, also inside a proxy's tunnel) before the first answer:
    // over plain http, direct or to a proxy, waiting would hold every other request to the
    // server until one is answered, where each could have had a connection of its own.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, t.url.scheme() == QLatin1String("https") ? 1L : 0L);
    // The whole exchange ends at the request's time-out (the client's scheduler); no address
    // is waited on longer, and the next family is tried 200 ms into the first (happy eyeballs).
    const double timeoutMs = std::clamp(t.request.timeoutSeconds * 1000.0, 1.0, double(LONG_MAX / 2));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(easy, CURLOPT_HAPPY_EYEBALLS_TIMEOUT_MS, 200L);
    if (m_pins)
        curl_easy_setopt(easy, CURLOPT_RESOLVE, static_cast<curl_slist *>(m_pins));

    // Set whatever the answer, so libcurl's own reading of the environment never disagrees
    // with ours. An http proxy gets plain http in absolute form and https through CONNECT.
    const QByteArray proxy = proxyUrl.toUtf8();
    t.proxied = !proxy.isEmpty();
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    // Building the store of authorities costs tens of milliseconds: libcurl keeps the one it
    // built from the file in the multi handle for a day, but only when no folder is named
    // beside it (Debian's libcurl names /etc/ssl/certs, whose certificates its bundle holds too).
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    if (!m_settings.authorities.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_settings.authorities.constData());

    const QByteArray &method = t.method;
    const bool sendsBody = !t.body.isEmpty() || (method != "GET" && method != "HEAD" && method != "DELETE");
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (!sendsBody && method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        if (sendsBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.constData());
        }
    }

    // The caller's fields as given; libcurl frames the request and says what it decodes.
    bool typed = false;
    for (const auto &[name, value] : t.request.headers) {
        bool own = false;
        for (const char *framing :
             {"Host", "Content-Length", "Transfer-Encoding", "Connection", "Accept-Encoding", "Expect"})
            own = own || name.compare(framing, Qt::CaseInsensitive) == 0;
        if (own)
            continue;
        typed = typed || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        // "Name;" is libcurl's way to send a field with an empty value.
        const QByteArray field = value.isEmpty() ? QByteArray(name + ';') : QByteArray(name + ": " + value);
        t.fields = curl_slist_append(t.fields, field.constData());
    }
    // No form type the caller did not give, and no waiting for "100 Continue".
    if (!typed)
        t.fields = curl_slist_append(t.fields, "Content-Type:");
    t.fields = curl_slist_append(t.fields, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.fields);

    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        finish(t, HttpResponse::failed(HttpResponse::Error::network,
                                       QCoreApplication::translate("HttpClient", "The request could not be sent.")));
}

size_t HttpTransfers::onHeader(char *data, size_t size, size_t count, void *context)
{
    Transfer &t = *static_cast<Transfer *>(context);
    const size_t length = size * count;
    t.headerBytes += qint64(length);
    if (t.headerBytes > HttpRequest::kMaxHeaderBytes) {
        t.headerTooLarge = true;
        return 0;
    }
    QByteArray line(data, qsizetype(length));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (t.headerEnded)
        return length; // a chunked body's trailers: counted, not kept
    if (line.startsWith("HTTP/")) {
        // A new answer: the final one replaces an interim (1xx) one.
        t.status = line.split(' ').value(1).toLong();
        t.headers.clear();
        return length;
    }
    if (line.isEmpty()) {
        if (t.status < 200)
            return length; // an interim answer's end
        t.headerEnded = true;
        // A declared length past the cap ends the exchange before its body; a compressed
        // body's is counted as it is decoded.
        bool declared = false;
        const qint64 size = headerOf(t.headers, "Content-Length").toLongLong(&declared);
        if (declared && size > t.bodyCap() && t.method != "HEAD" && headerOf(t.headers, "Content-Encoding").isEmpty()) {
            t.tooLarge = true;
            return 0;
        }
        return length;
    }
    if ((line.startsWith(' ') || line.startsWith('\t')) && !t.headers.isEmpty()) {
        t.headers.last().second += ' ' + line.trimmed(); // a folded line
        return length;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        t.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return length;
}

size_t HttpTransfers::onBody(char *data, size_t size, size_t count, void *context)
{
    Transfer &t = *static_cast<Transfer *>(context);
    const size_t length = size * count;
    if (t.answer.size() + qint64(length) > t.bodyCap()) {
        t.tooLarge = true;
        return 0;
    }
    t.answer.append(data, qsizetype(length));
    return length;
}

namespace {
QString untrustedText()
{
    return QCoreApplication::translate("HttpClient",
                                       "The server's certificate is not one this computer's authorities vouch for.");
}

QString describe(CURL *easy, CURLcode code, bool proxied, const QString &host, const char *detail)
{
    long refused = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &refused);
    if (proxied && refused >= 300)
        return proxyRefusedText(refused);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QCoreApplication::translate("HttpClient", "The proxy's name could not be found.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QCoreApplication::translate("HttpClient", "The server's name could not be found.");
    case CURLE_COULDNT_CONNECT:
        return proxied ? QCoreApplication::translate("HttpClient", "The proxy could not be reached.")
                       : QCoreApplication::translate("HttpClient", "The server could not be reached.");
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verified = X509_V_OK;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verified);
        if (verified == X509_V_ERR_CERT_HAS_EXPIRED)
            return QCoreApplication::translate(
                "HttpClient", "The server's certificate has expired (or this computer's date is wrong).");
        if (verified == X509_V_ERR_CERT_NOT_YET_VALID)
            return QCoreApplication::translate(
                "HttpClient", "The server's certificate is not valid yet (or this computer's date is wrong).");
        // A chain the authorities vouch for, under another name: libcurl checks the name itself
        // once OpenSSL's check passed, and leaves 1 (X509_V_ERR_UNSPECIFIED) when it fails.
        if (verified == X509_V_ERR_UNSPECIFIED || verified == X509_V_ERR_HOSTNAME_MISMATCH
            || verified == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return QCoreApplication::translate("HttpClient", "The server's certificate is for another name than %1.")
                .arg(host);
        return untrustedText();
    }
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return untrustedText();
    case CURLE_SSL_CONNECT_ERROR:
        return QCoreApplication::translate("HttpClient", "A secure connection could not be made.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return cutText();
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return QCoreApplication::translate("HttpClient", "The server's answer could not be read.");
    default:
        return QCoreApplication::translate("HttpClient", "The request failed: %1")
            .arg(QString::fromUtf8(*detail ? detail : curl_easy_strerror(code)));
    }
}
}

void HttpTransfers::ended(Transfer &t, int result)
{
    const auto code = CURLcode(result);
    if (t.tooLarge)
        return finish(t, HttpResponse::failed(HttpResponse::Error::tooLarge, tooLargeText(t.bodyCap())));
    // libcurl's own bound on one header line (100 kB, above ours) ends a header block too large.
    if (t.headerTooLarge || (code == CURLE_OUT_OF_MEMORY && !t.headerEnded))
        return finish(t, HttpResponse::failed(HttpResponse::Error::tooLarge, headerTooLargeText()));
    if (code == CURLE_OPERATION_TIMEDOUT)
        return finish(t, HttpResponse::failed(HttpResponse::Error::timedOut,
                                              QCoreApplication::translate("HttpClient", "The request timed out.")));
    if (code != CURLE_OK)
        return finish(t, HttpResponse::failed(HttpResponse::Error::network,
                                              describe(t.easy, code, t.proxied, t.url.host(), t.error)));
    // libcurl takes a header block the connection's end cut short for a whole one.
    if (!t.headerEnded)
        return finish(t, HttpResponse::failed(HttpResponse::Error::network, cutText()));
    // Plain http goes to a proxy as it is, so its own refusal comes back as the answer: 407 is
    // only ever a proxy's, a 403 is when the proxy says so.
    if (t.proxied && t.url.scheme() == QLatin1String("http")
        && (t.status == 407 || (t.status == 403 && refusedByProxy(t.headers))))
        return finish(t, HttpResponse::failed(HttpResponse::Error::network, proxyRefusedText(t.status)));

    const QByteArray location = headerOf(t.headers, "Location");
    if (isRedirect(t.status) && !location.isEmpty()) {
        const QUrl to = t.url.resolved(QUrl::fromEncoded(location));
        if (t.redirects >= HttpRequest::kMaxRedirects || !HttpClient::mayFollow(t.request, t.url, to))
            return finish(
                t, HttpResponse::failed(HttpResponse::Error::redirectRefused, HttpClient::redirectRefusedText()));
        ++t.redirects;
        // 303 fetches what it points at (a HEAD stays a HEAD); 301 and 302 turn only a POST
        // into a GET; 307 and 308 repeat the request as it was.
        const bool toGet =
            (t.status == 303 && t.method != "HEAD") || ((t.status == 301 || t.status == 302) && t.method == "POST");
        if (toGet) {
            t.method = "GET";
            t.body.clear();
        }
        t.url = to;
        return hop(t);
    }
    HttpResponse response;
    response.error = HttpResponse::Error::none;
    response.status = int(t.status);
    response.headers = std::move(t.headers);
    response.body = std::move(t.answer);
    finish(t, std::move(response));
}
