#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// An HTTP proxy on 127.0.0.1 for tests, set up as a company's Squid ships: plain http comes in
// absolute form ("GET http://host/… HTTP/1.1") and is forwarded; CONNECT is allowed only to port
// 443, anything else gets 403. Whatever host a request names, it reaches the tests' own servers:
// absolute-form requests the plain one, tunnels the TLS one.
class FakeHttpProxy : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QByteArray method;
        QByteArray target; // as on the wire: an absolute URL, or host:port for CONNECT
        QByteArray proxyAuthorization;
    };

    explicit FakeHttpProxy(QObject *parent = nullptr);

    bool start();
    // http://127.0.0.1:<port>
    QString url() const;
    void forwardPlainTo(quint16 port) { m_plainPort = port; }
    void tunnelTo(quint16 port) { m_tunnelPort = port; }
    // From now on every request, CONNECT or not, gets this answer of the proxy's own (a 407
    // asking for credentials, a 403 from its rules) and goes nowhere; empty: forwarded again.
    void answerEveryRequestWith(QByteArray answer) { m_ownAnswer = std::move(answer); }
    const QList<Seen> &seen() const { return m_seen; }

private:
    void onConnection();

    QTcpServer m_server;
    quint16 m_plainPort = 0;
    quint16 m_tunnelPort = 0;
    QByteArray m_ownAnswer;
    QList<Seen> m_seen;
};
