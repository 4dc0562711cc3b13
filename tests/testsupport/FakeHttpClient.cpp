/*
 * Requests go into a list that only grows, so an index stays a valid handle from send() to
 * reply(), whether the test or a queued responder answer uses it.
 */
#include "FakeHttpClient.h"

#include <QCoreApplication>
#include <QTimer>

void FakeHttpClient::send(const HttpRequest &request, Completion completion)
{
    m_sent.append({request, std::move(completion), false});
    if (m_responder) {
        const int index = int(m_sent.size()) - 1;
        HttpResponse answer = m_responder(request);
        // The timer's context is the application, which can outlive this client. The weak pointer
        // expires with m_alive, so a late turn skips reply() instead of using a destroyed object.
        std::weak_ptr<int> alive = m_alive;
        QTimer::singleShot(0, QCoreApplication::instance(), [this, alive, index, answer] {
            if (alive.lock())
                reply(index, answer);
        });
    }
}

void FakeHttpClient::reply(int index, HttpResponse response)
{
    if (index < 0 || index >= m_sent.size() || m_sent[index].answered)
        return;
    // Mark the entry and move its completion out before calling it: the completion may call
    // send(), whose append can reallocate m_sent.
    m_sent[index].answered = true;
    if (auto completion = std::move(m_sent[index].completion))
        completion(std::move(response));
}

HttpResponse FakeHttpClient::response(int status, const QByteArray &body, HttpHeaders headers)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.headers = std::move(headers);
    r.error = HttpResponse::Error::none;
    return r;
}

HttpResponse FakeHttpClient::failure(HttpResponse::Error error)
{
    HttpResponse r;
    r.error = error;
    r.errorString = error == HttpResponse::Error::timedOut ? QStringLiteral("The request timed out.")
                                                           : QStringLiteral("Connection refused");
    return r;
}
