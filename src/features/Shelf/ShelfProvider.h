#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

class QMimeData;

// One dragged item as the drop offered it: a local file, image data, or a link.
struct ShelfProvider {
    enum class Kind { file, image, url };

    Kind kind = Kind::file;
    QUrl url; // file and url kinds
    QByteArray imageData; // image kind: encoded image bytes
    QString imageFormat; // image kind: the MIME type the bytes came as

    friend bool operator==(const ShelfProvider &, const ShelfProvider &) = default;

    // The items of a drop, file URLs first, then image data, then links; empty when the drop
    // carries none of these.
    static QList<ShelfProvider> fromMimeData(const QMimeData &data);
    // Whether a drag with these MIME types can be shelved (file URLs, images or URLs).
    static bool acceptsFormats(const QStringList &formats);
};
