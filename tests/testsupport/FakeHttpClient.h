#pragma once

#include "HttpClient.h"

#include <QList>
#include <memory>

// An HttpClient that sends nothing: it records each request and answers when the test says
// so (reply), or through a responder. Like the real client, it never completes inside send():
// a responder's answer is delivered on the next event-loop turn.
class FakeHttpClient final : public HttpClient {
public:
    struct Sent {
        HttpRequest request;
        Completion completion;
        bool answered = false;
    };
    using Responder = std::function<HttpResponse(const HttpRequest &)>;

    void send(const HttpRequest &request, Completion completion) override;

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Answers request `index` once.
    void reply(int index, HttpResponse response);

    // A response with a status and body (error none).
    static HttpResponse response(int status, const QByteArray &body = {}, HttpHeaders headers = {});
    // A failure without a response.
    static HttpResponse failure(HttpResponse::Error error);

    const QList<Sent> &sent() const { return m_sent; }

private:
    QList<Sent> m_sent;
    Responder m_responder;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
