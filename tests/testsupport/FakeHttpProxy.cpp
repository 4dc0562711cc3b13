/*
 * Accepts clients, collects a request head, records it, then takes one of three ways: the fixed
 * answer, a tunnel for CONNECT, or a rewritten request to the plain server. Both forwarding ways
 * wait for the upstream socket to connect before pipe() joins the two sockets; from then on bytes
 * pass without being parsed, so only the first request of a connection is recorded. The target
 * ports are read as a request arrives and must be set by then.
 */
#include "FakeHttpProxy.h"

#include <QTcpSocket>

#include <memory>

FakeHttpProxy::FakeHttpProxy(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpProxy::onConnection);
}

bool FakeHttpProxy::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString FakeHttpProxy::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

namespace {
// Bytes from each side go to the other; when one side ends, so does the other.
void pipe(QTcpSocket *a, QTcpSocket *b)
{
    // Each callback has `from` as sender and `to` as context, so it is dropped once either socket
    // is deleted and its raw pointers stay valid.
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        QObject::connect(from, &QIODevice::readyRead, to, [from, to] { to->write(from->readAll()); });
        QObject::connect(from, &QAbstractSocket::disconnected, to, [from, to] {
            // The side that ends second was closed here: nothing is left to pass on.
            if (from->isOpen() && to->isOpen())
                to->write(from->readAll());
            to->disconnectFromHost();
        });
        QObject::connect(from, &QAbstractSocket::disconnected, from, &QObject::deleteLater);
    }
}
}

void FakeHttpProxy::onConnection()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        // The callback disconnects itself, but connect() returns the handle only after the lambda
        // was built; the shared pointer lets it be filled in afterwards.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(client, &QIODevice::readyRead, client, [this, client, buffer, connection] {
            *buffer += client->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // From here on, bytes stay in the client socket until a connected callback reads them,
            // so a body is not taken for another head.
            QObject::disconnect(*connection);
            QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            Seen seen{requestLine.value(0), requestLine.value(1), {}};
            QByteArray fields;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const QByteArray name = line.left(line.indexOf(':')).trimmed();
                // Credentials are kept for seen() and, like the other proxy fields, left out of
                // what the origin receives.
                if (name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0)
                    seen.proxyAuthorization = line.mid(line.indexOf(':') + 1).trimmed();
                else if (!name.startsWith("Proxy-") && !name.startsWith("proxy-"))
                    fields += line + "\r\n";
            }
            m_seen.append(seen);
            if (!m_ownAnswer.isEmpty()) {
                client->write(m_ownAnswer);
                client->disconnectFromHost();
                return;
            }
            const QByteArray rest = buffer->mid(end + 4);
            auto *upstream = new QTcpSocket(this);
            if (seen.method == "CONNECT") {
                if (!seen.target.endsWith(":443")) {
                    client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    client->disconnectFromHost();
                    upstream->deleteLater();
                    return;
                }
                // Bytes that came while this connection was being made have already raised
                // readyRead, so pipe() would not hear of them; readAll() fetches them here, behind
                // `rest`.
                connect(upstream, &QAbstractSocket::connected, client, [client, upstream, rest] {
                    client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                    upstream->write(rest + client->readAll());
                    pipe(client, upstream);
                });
                upstream->connectToHost(QHostAddress::LocalHost, m_tunnelPort);
                return;
            }
            const QUrl target = QUrl::fromEncoded(seen.target);
            if (target.scheme() != QLatin1String("http")) {
                client->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                client->disconnectFromHost();
                upstream->deleteLater();
                return;
            }
            const QByteArray origin =
                seen.method + ' ' + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)
                + " HTTP/1.1\r\n" + fields + "\r\n" + rest;
            connect(upstream, &QAbstractSocket::connected, client, [client, upstream, origin] {
                upstream->write(origin + client->readAll());
                pipe(client, upstream);
            });
            upstream->connectToHost(QHostAddress::LocalHost, m_plainPort);
        });
    }
}
