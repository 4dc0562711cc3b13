#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class BackgroundRunner;
class QNetworkAccessManager;
class Scheduler;

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // The whole exchange, from sending to the last byte.
    double timeoutSeconds = 30;
    // A longer answer (declared or received) fails as tooLarge; nothing more of it is read.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
    static constexpr qint64 kDefaultMaxBodyBytes = 10 * 1000 * 1000;
};

struct HttpResponse {
    enum class Error {
        none,     // a response arrived; its status may still be 404 or 500
        timedOut, // no complete response within the request's time-out
        network,  // no response: refused, unreachable, name not found, TLS failure, bad URL
        tooLarge, // the body would exceed the request's maxBodyBytes
    };

    int status = 0; // 0 without a response
    HttpHeaders headers;
    QByteArray body;
    Error error = Error::network;
    QString errorString;

    bool isSuccess() const { return error == Error::none && status >= 200 && status < 300; }
    // The first header of that name (any case), else an empty array.
    QByteArray header(const QByteArray &name) const;
};

// Every request has its own time-out; the completion runs once, on the thread that sent the
// request (the main thread), never before send() returns.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;

    virtual void send(const HttpRequest &request, Completion completion) = 0;
    // The same exchange as a future.
    QFuture<HttpResponse> sendAsync(const HttpRequest &request);

    // UTF-8 bytes with everything but A-Z a-z 0-9 - . _ ~ percent-encoded (upper-case hex), so
    // "+" becomes %2B and no server reads it as a space.
    static QByteArray percentEncodeQueryValue(const QString &value);
    // `base` with the query replaced by the items, names and values percent-encoded as above.
    static QUrl withQuery(const QUrl &base, const QList<std::pair<QString, QString>> &items);
};

// The program's client, over QNetworkAccessManager. The time-out goes through the scheduler.
class NetworkHttpClient final : public HttpClient {
public:
    // `runner` loads the TLS library before the first HTTPS request (the thread pool's when none).
    explicit NetworkHttpClient(Scheduler &scheduler, std::shared_ptr<BackgroundRunner> runner = nullptr);
    ~NetworkHttpClient() override;

    // The process-wide client on the Qt scheduler, made on first use (main thread).
    static NetworkHttpClient &shared();

    void send(const HttpRequest &request, Completion completion) override;

private:
    void start(const HttpRequest &request, Completion completion);

    Scheduler &m_scheduler;
    std::shared_ptr<BackgroundRunner> m_runner;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    bool m_tlsLoaded = false;
    // HTTPS requests sent while the TLS library loads.
    std::vector<std::pair<HttpRequest, Completion>> m_waitingForTls;
};
