/*
 * Splits LRC text into lines, scans each for time tags and adds one entry per tag, all sharing the
 * words after the last tag. The entries are sorted and numbered only after the whole text is read,
 * so ids follow time order and not text order.
 */
#include "LrcParser.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
// CR LF counts as two breaks; the empty piece between them holds no tag, so it adds no entry.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trimSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin).toString();
}
}

namespace LrcParser {

QList<LyricLine> parse(const QString &text)
{
    // ASCII digits only: \d stays ASCII without the Unicode-properties option.
    static const QRegularExpression tag(QStringLiteral(R"(\[(\d{1,2}):(\d{2})(?:[.:](\d{1,3}))?\])"));
    QList<LyricLine> entries;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start <= size) {
        qsizetype end = start;
        while (end < size && !isLineBreak(text[end]))
            ++end;
        const QStringView line = QStringView(text).sliced(start, end - start);
        start = end + 1;

        QList<double> times;
        qsizetype textStart = -1;
        for (auto it = tag.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            double seconds = m.capturedView(1).toInt() * 60.0 + m.capturedView(2).toInt();
            const QStringView fraction = m.capturedView(3);
            // The divisor follows the number of digits: [01:02.5] gives 62 + 5/10 = 62.5, while
            // [01:02.05] gives 62 + 5/100 = 62.05.
            if (!fraction.isEmpty())
                seconds += fraction.toInt() / std::pow(10.0, double(fraction.size()));
            times.append(seconds);
            // Overwritten by each match, so it ends up just behind the last tag; anything between
            // tags is dropped.
            textStart = m.capturedEnd(0);
        }
        if (times.isEmpty())
            continue;
        const QString words = trimSpacesAndTabs(line.sliced(textStart));
        for (double time : std::as_const(times))
            entries.append({0, time, words});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LyricLine &a, const LyricLine &b) { return a.time < b.time; });
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].id = int(i);
    return entries;
}

}
