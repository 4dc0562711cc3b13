/*
 * Cuts UTF-8 to a byte limit without splitting a character, and tells from the offered formats
 * whether content is a picture or text.
 */
#include "SystemClipboard.h"

#include <algorithm>

QString SystemClipboard::utf8Prefix(QByteArrayView bytes, qsizetype maxBytes)
{
    if (bytes.size() > maxBytes) {
        qsizetype end = std::max<qsizetype>(maxBytes, 0);
        // Back to the first byte of the character the cut falls in, unless it ends right there.
        qsizetype start = end;
        // A UTF-8 character has at most three continuation bytes, so the walk back stops there.
        while (start > 0 && (quint8(bytes[start - 1]) & 0xC0) == 0x80 && end - start < 3)
            --start;
        if (start > 0) {
            const quint8 lead = quint8(bytes[start - 1]);
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // For "aé" (61 C3 A9) and maxBytes 2, the lead C3 needs two bytes but has one, so end
            // drops to 1 and "a" remains.
            if (length > 1 && end - (start - 1) < length)
                end = start - 1;
        }
        bytes = bytes.first(end);
    }
    return QString::fromUtf8(bytes);
}

QString SystemClipboard::imageFormat(const QStringList &formats)
{
    for (const QString &type : {QStringLiteral("image/png"), QStringLiteral("image/tiff")}) {
        if (formats.contains(type))
            return type;
    }
    return {};
}

bool SystemClipboard::offersText(const QStringList &formats)
{
    return std::any_of(formats.begin(), formats.end(), [](const QString &format) {
        return format == u"text/plain" || format.startsWith(u"text/plain;");
    });
}
