#include "ArtworkLoader.h"

#include "AdapterProtocol.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kCacheSize = 4;

// O_NONBLOCK keeps a FIFO from stalling the open; fstat then refuses anything but a file.
QByteArray readRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && info.st_size <= AdapterProtocol::kMaxArtworkBytes) {
        bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}
}

ArtworkLoader::ArtworkLoader(QObject *parent) : QObject(parent) {}

QString ArtworkLoader::artwork(const QString &url)
{
    if (url.isEmpty())
        return {};
    if (const auto it = m_known.constFind(url); it != m_known.constEnd())
        return *it;
    if (m_loading.contains(url))
        return {};
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"file") {
        remember(url, QString::fromLatin1(readRegularFile(parsed.toLocalFile()).toBase64()));
    } else if (scheme == u"data") {
        const auto bytes = AdapterProtocol::decodeDataUrl(url.toUtf8());
        remember(url, bytes ? QString::fromLatin1(bytes->toBase64()) : QString());
    } else if (scheme == u"http" || scheme == u"https") {
        fetch(url);
        return {};
    } else {
        remember(url, {});
    }
    return m_known.value(url);
}

void ArtworkLoader::remember(const QString &url, const QString &base64)
{
    m_known.insert(url, base64);
    m_order.removeAll(url);
    m_order.append(url);
    while (m_order.size() > kCacheSize)
        m_known.remove(m_order.takeFirst());
}

void ArtworkLoader::fetch(const QString &url)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kHttpTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = m_network->get(request);
    m_loading.append(url);
    const auto tooLarge = [reply](qint64 received, qint64 total) {
        if (received > AdapterProtocol::kMaxArtworkBytes || total > AdapterProtocol::kMaxArtworkBytes)
            reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, this, tooLarge);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        m_loading.removeAll(url);
        QByteArray bytes;
        if (reply->error() == QNetworkReply::NoError)
            bytes = reply->readAll();
        if (bytes.size() > AdapterProtocol::kMaxArtworkBytes)
            bytes.clear();
        remember(url, QString::fromLatin1(bytes.toBase64()));
        if (onLoaded)
            onLoaded();
    });
}
