/*
 * Maps a picture's first bytes to a Qt format name and sets up a QImageReader with it. nameFormat
 * peeks at the device, asks formatOf and, on a match, turns the reader's guessing off; fromData
 * runs the same path over bytes in memory.
 */
#include "ImageDecoding.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>

namespace {
bool startsWith(QByteArrayView data, QByteArrayView prefix)
{
    return data.size() >= prefix.size() && data.first(prefix.size()) == prefix;
}

// The longest signature below, "/* XPM */" after a few blanks, fits.
constexpr qsizetype headSize = 32;
}

QByteArray ImageDecoding::formatOf(QByteArrayView head)
{
    if (startsWith(head, "\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (startsWith(head, "\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return QByteArrayLiteral("gif");
    if (startsWith(head, "BM"))
        return QByteArrayLiteral("bmp");
    // RIFF alone is a general container: bytes 8 to 11, after the four-byte size, name its
    // content, so 12 bytes must be there before sliced(8, 4).
    if (startsWith(head, "RIFF") && head.size() >= 12 && head.sliced(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    if (head.trimmed().startsWith("/* XPM */"))
        return QByteArrayLiteral("xpm");
    return {};
}

void ImageDecoding::nameFormat(QImageReader &reader)
{
    QIODevice *device = reader.device();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return;
    const QByteArray format = formatOf(device->peek(headSize));
    if (format.isEmpty())
        return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

QImage ImageDecoding::fromData(QByteArrayView data)
{
    // Borrowed, not copied: `data` must stay valid until read() returns.
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    nameFormat(reader);
    return reader.read();
}

QByteArray ImageDecoding::suffixFormat(const QString &path)
{
    return QFileInfo(path).suffix().toLower().toLatin1();
}
