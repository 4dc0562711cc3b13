/*
 * Turns copied text, file paths and raw URI lists into history entries with a kind, a text to keep
 * and a content hash. The kind is judged on the trimmed text, while the entry keeps the untrimmed
 * one, cut at a whole character and hashed after the cut. Both URI list parsers pass their lines
 * through one shared filter and give back plain paths, the form a file entry is built from. No
 * state is kept between calls.
 */
#include "ClipboardClassifier.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace {
bool isCodeSymbol(QStringView grapheme)
{
    // Each code symbol is one UTF-16 unit, so a "{" carrying a combining accent (two units) does
    // not count.
    if (grapheme.size() != 1)
        return false;
    switch (grapheme.front().unicode()) {
    case u'{':
    case u'}':
    case u'(':
    case u')':
    case u';':
    case u'=':
    case u'<':
    case u'>':
    case u'[':
    case u']':
        return true;
    default:
        return false;
    }
}

// Hands each cluster and the index just past it to `visit`, until that returns false. The view
// points into `text` and must not outlive it.
template <typename Visit>
void forEachGrapheme(const QString &text, Visit visit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder gives -1 when it has no further boundary. Taking the rest as one cluster then
        // makes sure that the loop moves on and ends.
        if (end <= start)
            end = text.size();
        if (!visit(QStringView(text).mid(start, end - start), end))
            return;
        start = end;
    }
}

// ASCII only: QChar::isDigit would also accept the digits of other scripts.
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QStringList localPaths(const QList<QByteArray> &lines)
{
    QStringList paths;
    for (QByteArray line : lines) {
        // Splitting at "\n" leaves the "\r" of a CRLF line, which would otherwise become part of
        // the URL.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // "%00" would decode to a NUL, which the file calls read as the end of the path.
        if (url.isValid() && url.isLocalFile() && ClipboardItemCoding::isFilePath(url.toLocalFile()))
            paths.append(url.toLocalFile());
    }
    return paths;
}
}

ClipboardKind ClipboardClassifier::classify(const QString &trimmed)
{
    const bool hasSpace = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
    if (!hasSpace) {
        const QString lower = trimmed.toLower();
        if ((lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
            && QUrl(trimmed, QUrl::StrictMode).isValid())
            return ClipboardKind::Link;
        // "#fff" leaves 3 digits and is a color; "#ffff" leaves 4 and goes on to the code test.
        const QStringView rest = QStringView(trimmed).mid(1);
        if (trimmed.startsWith(u'#') && (rest.size() == 3 || rest.size() == 6 || rest.size() == 8)
            && std::all_of(rest.begin(), rest.end(), isHexDigit))
            return ClipboardKind::Color;
    }
    return looksLikeCode(trimmed) ? ClipboardKind::Code : ClipboardKind::Text;
}

bool ClipboardClassifier::looksLikeCode(const QString &trimmed)
{
    const bool multiline = trimmed.contains(u'\n');
    int symbols = 0;
    int characters = 0;
    forEachGrapheme(trimmed, [&](QStringView g, qsizetype) {
        ++characters;
        if (isCodeSymbol(g))
            ++symbols;
        // Stop as soon as the answer is known: code over lines, or a single line too long.
        return multiline ? symbols < 2 : characters <= 120;
    });
    if (multiline && symbols >= 2)
        return true;
    // A text over several lines that gets here has fewer than two symbols, so it fails this test
    // as well. A long single line stopped the scan at character 121.
    if (characters > 120 || symbols < 3)
        return false;
    // "a = b; c = d;" has four symbols but neither bracket, so it stays plain text.
    return trimmed.contains(u'(') || trimmed.contains(u'{');
}

qint64 ClipboardClassifier::stableHash(QByteArrayView bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (char byte : bytes) {
        // Where char is signed, a byte from 0x80 up would be sign-extended and flip the upper 56
        // bits too; the cast through quint8 keeps the hash the same on every platform.
        hash ^= quint64(quint8(byte));
        hash *= 1099511628211ULL;
    }
    return qint64(hash);
}

QString ClipboardClassifier::prefix(const QString &text, int count)
{
    if (count <= 0)
        return {};
    // Never more characters than UTF-16 units, so a short text needs no scan.
    if (text.size() <= count)
        return text;
    int seen = 0;
    qsizetype cut = text.size();
    forEachGrapheme(text, [&](QStringView, qsizetype end) {
        // For "e", a combining accent and "x" with a count of 1, the first cluster ends at 2, so
        // the accent stays with its letter. With fewer clusters than `count`, `cut` keeps the full
        // length.
        if (++seen == count) {
            cut = end;
            return false;
        }
        return true;
    });
    return text.left(cut);
}

int ClipboardClassifier::characterCount(const QString &text)
{
    int count = 0;
    forEachGrapheme(text, [&](QStringView, qsizetype) {
        ++count;
        return true;
    });
    return count;
}

QString ClipboardClassifier::lastPathComponent(const QString &path)
{
    QStringView p(path);
    // Stopping at one character keeps the root: "///" shrinks to "/", not to an empty name.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    if (p == u"/")
        return QStringLiteral("/");
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole path.
    return p.mid(p.lastIndexOf(u'/') + 1).toString();
}

QString ClipboardClassifier::fileLabel(const QStringList &paths)
{
    if (paths.size() == 1)
        return lastPathComponent(paths.front());
    QStringList names;
    for (const QString &path : paths.mid(0, 3))
        names.append(lastPathComponent(path));
    // The names go in last, so a "%1" within a file name is not taken for a placeholder.
    return QStringLiteral("%1 items — %2").arg(paths.size()).arg(names.join(QStringLiteral(", ")));
}

std::optional<ClipboardItem> ClipboardClassifier::textItem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = classify(trimmed);
    // Texts that differ only after the cut get the same hash, as the hash covers only what is
    // kept.
    item.text = prefix(text, maxTextCharacters);
    item.contentHash = stableHash(item.text->toUtf8());
    return item;
}

std::optional<ClipboardItem> ClipboardClassifier::fileItem(const QStringList &paths)
{
    if (paths.isEmpty())
        return std::nullopt;
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ClipboardKind::File;
    item.text = fileLabel(paths);
    item.filePaths = paths;
    // The hash covers the full paths in their order, not the label, so files of the same name in
    // different folders differ.
    item.contentHash = stableHash(paths.join(u'\n').toUtf8());
    return item;
}

QStringList ClipboardClassifier::filePathsFromUriList(const QByteArray &uriList)
{
    return localPaths(uriList.split('\n'));
}

QStringList ClipboardClassifier::filePathsFromGnomeCopiedFiles(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty())
        return {};
    const QByteArray action = lines.takeFirst().trimmed();
    if (action != "copy" && action != "cut")
        return {};
    return localPaths(lines);
}
