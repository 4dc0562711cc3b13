#include "ArtworkLoader.h"

#include "AdapterProtocol.h"

#include <QFile>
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
        return m_known.value(url);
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
    if (!m_httpTried) {
        m_httpTried = true;
        m_http = HttpArtworkFetcher::load();
    }
    if (!m_http) {
        remember(url, {});
        return;
    }
    m_loading.append(url);
    std::weak_ptr<int> alive = m_alive;
    m_http->fetch(url, kHttpTimeoutMs, AdapterProtocol::kMaxArtworkBytes, [this, alive, url](const QByteArray &bytes) {
        if (alive.expired())
            return;
        m_loading.removeAll(url);
        remember(url, QString::fromLatin1(bytes.toBase64()));
        if (onLoaded)
            onLoaded();
    });
}
