/*
 * Small text helpers that shorten a text for display, take the last name from a path and check
 * request ids before they become part of a file name.
 */
#include "AgentText.h"

#include <QTextBoundaryFinder>

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
}

QString AgentText::oneLine(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    s = s.mid(begin, end - begin);
    // Characters as the user sees them (grapheme clusters), so no emoji is cut in half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        // Each boundary ends one visible character. With exactly 70, the cut falls at the end of
        // the string and the text returns whole; with 71, the first 70 and the ellipsis return.
        if (++count == 70) {
            const qsizetype cut = finder.position();
            return cut < s.size() ? s.left(cut) + QChar(0x2026) : s;
        }
    }
    return s;
}

QString AgentText::lastPathComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return QStringLiteral("/");
    // "/a/b//" was trimmed to "/a/b" and gives "b". Without a slash, lastIndexOf() is -1, so
    // mid(0) returns the whole text.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

bool AgentText::isValidRequestId(const QString &id)
{
    if (id.isEmpty() || id.size() > 128)
        return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}
