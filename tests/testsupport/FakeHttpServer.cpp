/*
 * Reads requests from loopback sockets, records them, asks the handler for a reply and writes it
 * out as HTTP/1.1. Each socket has its own buffer, which is parsed afresh whenever bytes arrive,
 * until a whole request with its body is there. The finished answer is packed into a callback that
 * either runs at once or waits in m_held for releaseHeld(). RedirectTargets runs two such servers
 * with one handler, so a test can see whether a redirect was followed to another origin.
 */
#include "FakeHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <utility>

// The first match wins, whatever its case; an absent header and an empty one both give an empty
// array.
QByteArray FakeHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onConnection);
}

// The loopback check comes first, so listen() is not even tried for another address.
bool FakeHttpServer::start(const QHostAddress &address, quint16 port)
{
    return address.isLoopback() && m_server.listen(address, port);
}

quint16 FakeHttpServer::port() const
{
    return m_server.serverPort();
}

// The path goes in last: an escape such as %20 in it would otherwise be taken for a place marker
// by a later arg(). It must be encoded already, as StrictMode makes the URL invalid rather than
// repairing it.
QUrl FakeHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(m_server.serverAddress().toString()).arg(port()).arg(pathAndQuery),
                QUrl::StrictMode);
}

FakeHttpServer::Reply FakeHttpServer::redirect(int status, const QUrl &location)
{
    return {.status = status, .headers = {{"Location", location.toEncoded()}}, .body = "moved"};
}

namespace {
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
}

void FakeHttpServer::releaseHeld()
{
    // The list is emptied before the first reply goes out, so one that becomes held meanwhile
    // waits for the next release and does not disturb this loop.
    for (const auto &send : std::exchange(m_held, {}))
        send();
}

void FakeHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // A connection kept alive may bring the next request behind this one.
            for (;;) {
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                Request request;
                const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
                request.method = requestLine.value(0);
                request.target = requestLine.value(1);
                qsizetype contentLength = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0)
                        continue;
                    const QByteArray name = line.left(colon).trimmed();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    request.headers.append({name, value});
                    if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                        contentLength = value.toLongLong();
                }
                // Nothing has been recorded or removed yet, so the next readyRead can parse the
                // same head again. With headerEnd 50 and a Content-Length of 10, 64 bytes are
                // needed.
                if (buffer->size() < headerEnd + 4 + contentLength)
                    return; // the body is still coming
                request.body = buffer->mid(headerEnd + 4, contentLength);
                buffer->remove(0, headerEnd + 4 + contentLength);
                // Recorded before the handler runs and the signal goes out, so both find the
                // request in requests(), while the client has no answer yet.
                m_requests.append(request);
                // Without a handler the answer is a 200 with an empty body.
                const Reply reply = m_handler ? m_handler(request) : Reply{};
                Q_EMIT requestReceived();
                if (reply.hang)
                    return;
                // An answer framed by the connection's end cannot leave it open.
                const bool keep = m_keepAlive && !reply.withoutLength;
                QByteArray out =
                    "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonFor(reply.status) + "\r\n";
                out += reply.rawHeaders;
                for (const auto &[name, value] : reply.headers)
                    out += name + ": " + value + "\r\n";
                if (!reply.withoutLength)
                    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
                out += keep ? "\r\n" : "Connection: close\r\n\r\n";
                out += reply.body;
                // A held reply can outlive its socket, which deletes itself on disconnect; the
                // QPointer turns null then and the reply is dropped.
                const auto send = [socket = QPointer<QTcpSocket>(socket), out, keep] {
                    if (!socket)
                        return;
                    socket->write(out);
                    if (!keep)
                        socket->disconnectFromHost();
                };
                if (reply.held)
                    m_held.append(send);
                else
                    send();
                // The connection is to close after this answer, so requests already buffered
                // behind it are left unanswered.
                if (!keep)
                    return;
            }
        });
    }
}

RedirectTargets::RedirectTargets(FakeHttpServer::Handler handler)
{
    // Connections are accepted only once the event loop runs, so setting the handlers after
    // start() misses no request.
    m_otherHost.start(QHostAddress(QStringLiteral("127.0.0.2")));
    m_otherPort.start();
    m_otherHost.setHandler(handler);
    m_otherPort.setHandler(std::move(handler));
}

QList<QUrl> RedirectTargets::elsewhere(const QString &pathAndQuery) const
{
    return {m_otherHost.url(pathAndQuery), m_otherPort.url(pathAndQuery)};
}
