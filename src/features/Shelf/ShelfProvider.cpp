/*
 * Turns the contents of a drop into shelf items by trying its sources in order: the URL list,
 * image bytes, Firefox's link data, then plain text. Links are collected apart from files and
 * images and become items only when neither of those was found. The check made during a drag looks
 * at format names alone, so a drag it accepts can still yield no items.
 */
#include "ShelfProvider.h"

#include <QMimeData>

namespace {
bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

// Firefox's link drag: UTF-16 text, the link then its title on the next line.
QUrl mozUrl(const QByteArray &bytes)
{
    // UTF-16 takes two bytes per unit, so an odd length such as 7 cannot be whole text.
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return {};
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    // Strict parsing makes malformed text an invalid URL instead of repairing it into a link.
    return QUrl(text.section(u'\n', 0, 0).trimmed(), QUrl::StrictMode);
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
    // A local file outranks image data, so a picture dragged as a file is not also taken as loose
    // bytes.
    if (providers.isEmpty()) {
        const QString format = firstImageFormat(data.formats());
        if (!format.isEmpty()) {
            const QByteArray bytes = data.data(format);
            if (!bytes.isEmpty())
                providers.append({Kind::image, {}, bytes, format});
        }
    }
    // A file named here counts only when the drop has no URL list, since the loop above has
    // already taken the files in one.
    if (links.isEmpty() && data.hasFormat(QStringLiteral("text/x-moz-url"))) {
        const QUrl url = mozUrl(data.data(QStringLiteral("text/x-moz-url")));
        if (url.isLocalFile() && !data.hasUrls())
            providers.append({Kind::file, url, {}, {}});
        else if (isWebUrl(url))
            links.append(url);
    }
    if (providers.isEmpty() && links.isEmpty() && data.hasText()) {
        const QUrl url(data.text().trimmed(), QUrl::StrictMode);
        if (isWebUrl(url))
            links.append(url);
    }
    // A web image offered with its link ends up as the image alone.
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
