#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

class QImageReader;

// Decoding pictures without making Qt load every image plugin. A QImageReader that may guess
// (the default) asks each installed plugin in turn whether it reads the format, even one Qt
// has built in such as PNG, so one icon or cover pulled libtiff, libwebp, libmng, lcms2 and
// libjpeg into memory for good. Here the format is named from the data's first bytes and
// guessing is switched off; only data no signature matches is left to Qt's guess.
namespace ImageDecoding {
// "png", "jpeg", "gif", "bmp", "webp" or "xpm" by the data's signature; empty for anything else.
QByteArray formatOf(QByteArrayView head);
// Names the format of the reader's device (opened if need be) when its first bytes tell it.
void nameFormat(QImageReader &reader);
QImage fromData(QByteArrayView data);
// The hint a reader made from a file name takes, its suffix in lower case ("tga"), for a reader
// made over an opened device (a file opened through OutsideFile): data no signature tells is
// then tried as that format first, as it would be by name.
QByteArray suffixFormat(const QString &path);
}
