#include "LinkDetector.h"

namespace {
// Texts longer than this are looked at only up to here: event notes are a few kilobytes.
constexpr qsizetype scanLimit = 256 * 1024;

bool isSchemeChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'+' || c == u'-' || c == u'.';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLabelChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-';
}

bool isLocalPartChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"._%+-'").contains(c);
}

// A link's text runs until white space, a control character or one of <>" .
bool endsLink(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == u'<' || c == u'>' || c == u'"';
}

QChar openerOf(QChar close)
{
    switch (close.unicode()) {
    case u')':
        return u'(';
    case u']':
        return u'[';
    case u'}':
        return u'{';
    default:
        return QChar();
    }
}

// Drops sentence punctuation and unmatched closing brackets or quotes from the end.
qsizetype trimmedEnd(QStringView text, qsizetype begin, qsizetype end)
{
    while (end > begin) {
        const QChar last = text[end - 1];
        if (QStringView(u".,;:!?'\u2019\u201d").contains(last)) {
            --end;
            continue;
        }
        const QChar open = openerOf(last);
        if (!open.isNull()) {
            const QStringView body = text.mid(begin, end - begin);
            if (body.count(open) < body.count(last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

// The length of a host name "label.label.tld" at `at` (labels of letters, digits and hyphens,
// a top-level domain of two or more letters), 0 when there is none.
qsizetype hostLength(QStringView text, qsizetype at)
{
    qsizetype i = at;
    int labels = 0;
    qsizetype lastLabelStart = at;
    qsizetype end = at;
    while (i < text.size() && isLabelChar(text[i])) {
        const qsizetype start = i;
        while (i < text.size() && isLabelChar(text[i]))
            ++i;
        if (i - start > 63 || text[start] == u'-' || text[i - 1] == u'-')
            break;
        ++labels;
        lastLabelStart = start;
        end = i;
        if (i + 1 < text.size() && text[i] == u'.' && isLabelChar(text[i + 1]))
            ++i;
        else
            break;
    }
    if (labels < 2)
        return 0;
    const QStringView tld = text.mid(lastLabelStart, end - lastLabelStart);
    if (tld.size() < 2 || !std::all_of(tld.begin(), tld.end(), isAsciiLetter))
        return 0;
    return end - at;
}

bool boundaryBefore(QStringView text, qsizetype at)
{
    if (at == 0)
        return true;
    const QChar c = text[at - 1];
    return !(c.isLetterOrNumber() || c == u'.' || c == u'@' || c == u'-' || c == u'_' || c == u'/' || c == u'%');
}

QUrl toUrl(const QString &text)
{
    QUrl url(text, QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

struct Finder {
    QStringView text;
    QList<LinkDetector::Link> links;

    void add(qsizetype begin, qsizetype end, const QString &prefix = {}, bool inMarkup = false)
    {
        if (end <= begin)
            return;
        LinkDetector::Link link;
        link.offset = begin;
        link.text = text.mid(begin, end - begin).toString();
        // An attribute value is written with HTML's escape for "&".
        QString written = link.text;
        if (inMarkup)
            written.replace(QLatin1String("&amp;"), QLatin1String("&"));
        link.url = toUrl(prefix + written);
        if (!link.url.isEmpty())
            links.append(link);
    }

    // A link delimited by the writer (href="…", <…>): everything up to the closing mark.
    qsizetype delimited(qsizetype at, QChar close, bool inMarkup)
    {
        const qsizetype end = text.indexOf(close, at);
        if (end < 0)
            return -1;
        const QStringView body = text.mid(at, end - at).trimmed();
        const qsizetype colon = body.indexOf(u':');
        if (colon <= 0 || body.contains(u'\n') || body.contains(u' '))
            return -1;
        if (!std::all_of(body.begin(), body.begin() + colon, isSchemeChar) || !isAsciiLetter(body[0]))
            return -1;
        const qsizetype begin = at + (body.data() - text.mid(at).data());
        add(begin, begin + body.size(), {}, inMarkup);
        return end + 1;
    }

    // A scheme URL starting at `at` ("https://…", "mailto:…"); the index after it, or -1.
    qsizetype scheme(qsizetype at)
    {
        qsizetype i = at;
        while (i < text.size() && isSchemeChar(text[i]))
            ++i;
        if (i == at || i >= text.size() || text[i] != u':' || !isAsciiLetter(text[at]))
            return -1;
        const QStringView name = text.mid(at, i - at);
        const bool mailto = name.compare(u"mailto", Qt::CaseInsensitive) == 0;
        if (!mailto && !text.mid(i + 1).startsWith(u"//"))
            return -1;
        qsizetype end = i + 1;
        while (end < text.size() && !endsLink(text[end]))
            ++end;
        end = trimmedEnd(text, at, end);
        if (end <= i + (mailto ? 1 : 3))
            return -1;
        add(at, end);
        return end;
    }

    // An e-mail address whose local part starts at `at`; the index after it, or -1.
    qsizetype email(qsizetype at)
    {
        qsizetype i = at;
        while (i < text.size() && isLocalPartChar(text[i]))
            ++i;
        if (i == at || i >= text.size() || text[i] != u'@' || text[at] == u'.')
            return -1;
        const qsizetype host = hostLength(text, i + 1);
        if (host == 0)
            return -1;
        const qsizetype end = i + 1 + host;
        add(at, end, QStringLiteral("mailto:"));
        return end;
    }

    // A domain name with an optional port and path; the index after it, or -1.
    qsizetype domain(qsizetype at)
    {
        const qsizetype host = hostLength(text, at);
        if (host == 0)
            return -1;
        qsizetype end = at + host;
        if (end < text.size() && (text[end] == u'@' || isLabelChar(text[end])))
            return -1;
        if (end < text.size() && QStringView(u":/?#").contains(text[end])) {
            while (end < text.size() && !endsLink(text[end]))
                ++end;
            end = trimmedEnd(text, at, end);
        }
        add(at, end, QStringLiteral("http://"));
        return end;
    }
};
}

QList<LinkDetector::Link> LinkDetector::find(const QString &input)
{
    Finder f{QStringView(input).left(scanLimit), {}};
    const QStringView text = f.text;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype next = -1;
        if (c == u'<') {
            next = f.delimited(i + 1, u'>', false);
        } else if ((c == u'"' || c == u'\'') && i >= 5
                   && text.mid(i - 5, 5).compare(u"href=", Qt::CaseInsensitive) == 0) {
            next = f.delimited(i + 1, c, true);
        } else if (isLabelChar(c) && boundaryBefore(text, i)) {
            next = f.scheme(i);
            if (next < 0)
                next = f.email(i);
            if (next < 0)
                next = f.domain(i);
        } else if (isLocalPartChar(c) && boundaryBefore(text, i)) {
            next = f.email(i);
        }
        if (next > i) {
            i = next;
            continue;
        }
        // Skip the rest of a word that is no link, so its inner dots start nothing.
        if (isLabelChar(c) || c == u'.' || c == u'@') {
            ++i;
            while (i < text.size() && (isLabelChar(text[i]) || QStringView(u"._@%+").contains(text[i])))
                ++i;
        } else {
            ++i;
        }
    }
    return f.links;
}

QList<QUrl> LinkDetector::urls(const QString &text)
{
    QList<QUrl> result;
    for (const Link &link : find(text))
        result.append(link.url);
    return result;
}
