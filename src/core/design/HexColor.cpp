/*
 * Parses hexadecimal colour text by trimming blanks and one leading #, widening the short form,
 * then packing the digits into a 32-bit value that is split into channels.
 */
#include "HexColor.h"

namespace {
// The white-space set without line breaks: space separators and the tab.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
}

std::optional<QColor> HexColor::parse(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    QStringView digits = QStringView(text).mid(begin, end - begin);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);

    // Declared out here because digits becomes a view into it and is read until the end.
    QString expanded;
    if (digits.size() == 3) {
        // Each digit is doubled, so "abc" reads as "aabbcc".
        for (QChar c : digits)
            expanded.append(c).append(c);
        digits = expanded;
    }
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;

    quint32 value = 0;
    for (QChar c : digits) {
        const int v = hexValue(c);
        if (v < 0)
            return std::nullopt;
        value = (value << 4) | quint32(v);
    }
    if (digits.size() == 6)
        return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    // With eight digits the opacity is the lowest byte: a1b2c3d4 gives red a1, green b2, blue c3
    // and opacity d4.
    return QColor::fromRgb((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

QVariant HexColor::color(const QString &text) const
{
    const auto c = parse(text);
    return c ? QVariant::fromValue(*c) : QVariant();
}
