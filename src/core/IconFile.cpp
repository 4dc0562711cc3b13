#include "IconFile.h"

#include "ImageDecoding.h"
#include "OutsideFile.h"

#include <QBuffer>
#include <QFile>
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

// Whether a file no signature names is to be read as SVG: its name says so, or its text opens
// with markup (any other format Qt reads starts otherwise).
bool isSvgText(QByteArrayView head, const QByteArray &hint)
{
    if (hint == "svg" || hint == "svgz")
        return true;
    if (head.startsWith("\xef\xbb\xbf"))
        head = head.sliced(3);
    return head.trimmed().startsWith("<");
}

// Enough to hold any signature and the markup's first sign behind some blanks.
constexpr qint64 headSize = 64;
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

QImage IconFile::read(const QString &path, QSize pixels, Fit fit)
{
    OutsideFile::Opened opened = OutsideFile::open(path);
    if (fit == Fit::icon && opened.fileSize > maxBytes)
        return {};
    QFile file;
    if (!opened.into(file))
        return {};
    // The format comes from the bytes, and Qt never guesses: its guess or a name's hint would hand
    // SVG text to its SVG reader, which opens the files the text links with a plain open.
    QIODevice *device = &file;
    const QByteArray head = file.peek(headSize);
    const QByteArray hint = ImageDecoding::suffixFormat(path);
    QByteArray format = ImageDecoding::formatOf(head);
    QByteArray text;
    QBuffer buffer(&text);
    if (format.isEmpty() && isSvgText(head, hint)) {
        // Checked and decoded from the same bytes, so a file changed in between is not drawn unchecked.
        text = file.read(maxBytes + 1);
        if (text.size() > maxBytes || !isSelfContainedSvg(text))
            return {};
        buffer.open(QIODevice::ReadOnly);
        device = &buffer;
        format = QByteArrayLiteral("svg");
    } else if (format.isEmpty()) {
        format = hint;
    }
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    if (fit == Fit::picture) {
        reader.setAutoTransform(true);
        if (!reader.canRead())
            return {};
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > pixels.width() || size.height() > pixels.height()))
            reader.setScaledSize(size.scaled(pixels, Qt::KeepAspectRatio));
        return reader.read();
    }
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty())
        return {};
    reader.setScaledSize(fitted(natural, pixels.isValid() && !pixels.isEmpty() ? pixels : QSize()));
    return reader.read();
}
