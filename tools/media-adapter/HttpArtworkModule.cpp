// halyn-media-adapter-http: the adapter's web artwork, loaded only when a player names one.
#include "HttpArtwork.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {
class NetworkFetcher final : public HttpArtworkFetcher {
public:
    // Returns at once; done runs later from the event loop, with empty bytes on any failure.
    void fetch(const QString &url, int timeoutMs, qint64 maxBytes, std::function<void(QByteArray)> done) override
    {
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(timeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(3);
        QNetworkReply *reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, maxBytes](qint64 received, qint64 total) {
                             // total is -1 while the length is unknown, so received is checked
                             // too. abort leads to finished with an error, which delivers empty
                             // bytes.
                             if (received > maxBytes || total > maxBytes)
                                 reply->abort();
                         });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maxBytes, done = std::move(done)] {
            // Deferred, because the reply is still emitting the signal handled here.
            reply->deleteLater();
            QByteArray bytes;
            if (reply->error() == QNetworkReply::NoError)
                bytes = reply->readAll();
            // Checks what was really read, whatever the progress signals reported.
            if (bytes.size() > maxBytes)
                bytes.clear();
            done(bytes);
        });
    }

private:
    // Replies are its children: destroying the fetcher ends them without a call back.
    QNetworkAccessManager m_network;
};
}

// C linkage keeps the symbol name unmangled, so it can be looked up by name. The caller owns the
// returned object.
extern "C" Q_DECL_EXPORT HttpArtworkFetcher *halynCreateHttpArtworkFetcher()
{
    return new NetworkFetcher;
}
