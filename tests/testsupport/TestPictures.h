#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Pictures tests hand in as bytes, as a tool, a server or the clipboard would.
namespace TestPictures {
// A PNG of one colour.
inline QByteArray png(QColor color, QSize size = {4, 4})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}
