#include "IconFile.h"

#include "ImageDecoding.h"
#include "OutsideFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>

namespace {
QSize fitted(QSize natural, QSize pixels)
{
    QSize target = pixels.isValid() ? natural.scaled(pixels, Qt::KeepAspectRatio) : natural;
    if (target.width() > IconFile::largestSide || target.height() > IconFile::largestSide)
        target = target.scaled(IconFile::largestSide, IconFile::largestSide, Qt::KeepAspectRatio);
    return target.expandedTo(QSize(1, 1));
}

bool isSvg(const QString &path)
{
    return ImageDecoding::suffixFormat(path) == "svg";
}
}

bool IconFile::isSelfContainedSvg(QByteArrayView text)
{
    // gzip: Qt would inflate it before reading; what it holds is not looked at here.
    if (text.startsWith("\x1f\x8b"))
        return false;
    // Read as Qt's SVG handler reads it (the same reader, names as written, entities expanded the
    // same way); whatever that reader stops at is not drawn.
    QXmlStreamReader xml(QByteArray::fromRawData(text.data(), text.size()));
    xml.setNamespaceProcessing(false);
    const auto named = [](QStringView name, QLatin1String local) {
        return name == local
               || (name.endsWith(local) && name.size() > local.size()
                   && name.at(name.size() - local.size() - 1) == u':');
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !named(xml.name(), QLatin1String("image")))
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (named(attribute.name(), QLatin1String("href"))
                && !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                return false;
        }
    }
    if (xml.hasError())
        return false;
    return true;
}

QImage IconFile::read(const QString &path, QSize pixels)
{
    const OutsideFile::Read file = OutsideFile::whole(path, maxBytes);
    if (!file.ok())
        return {};
    const bool svg = isSvg(path);
    if (svg && !isSelfContainedSvg(file.bytes))
        return {};
    QByteArray bytes = file.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, svg ? QByteArray("svg") : ImageDecoding::suffixFormat(path));
    if (svg)
        reader.setAutoDetectImageFormat(false);
    else
        ImageDecoding::nameFormat(reader);
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty())
        return {};
    reader.setScaledSize(fitted(natural, pixels.isValid() && !pixels.isEmpty() ? pixels : QSize()));
    return reader.read();
}
