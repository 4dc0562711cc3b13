#include "ShelfProvider.h"

#include <QMimeData>

namespace {
bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

QString firstImageFormat(const QStringList &formats)
{
    for (const QString &format : formats) {
        if (format.startsWith(u"image/"))
            return format;
    }
    return {};
}
}

QList<ShelfProvider> ShelfProvider::fromMimeData(const QMimeData &data)
{
    QList<ShelfProvider> providers;
    QList<QUrl> links;
    if (data.hasUrls()) {
        for (const QUrl &url : data.urls()) {
            if (url.isLocalFile())
                providers.append({Kind::file, url, {}, {}});
            else if (isWebUrl(url))
                links.append(url);
        }
    }
    if (providers.isEmpty()) {
        const QString format = firstImageFormat(data.formats());
        if (!format.isEmpty()) {
            const QByteArray bytes = data.data(format);
            if (!bytes.isEmpty())
                providers.append({Kind::image, {}, bytes, format});
        }
    }
    if (providers.isEmpty() && links.isEmpty() && data.hasText()) {
        const QUrl url(data.text().trimmed(), QUrl::StrictMode);
        if (isWebUrl(url))
            links.append(url);
    }
    if (providers.isEmpty()) {
        for (const QUrl &url : links)
            providers.append({Kind::url, url, {}, {}});
    }
    return providers;
}

bool ShelfProvider::acceptsFormats(const QStringList &formats)
{
    for (const QString &format : formats) {
        if (format == u"text/uri-list" || format == u"text/x-moz-url" || format.startsWith(u"image/"))
            return true;
    }
    return false;
}
