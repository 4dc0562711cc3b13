#include "OutsideText.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
// The most whole graphemes of `text` within `limit` UTF-16 units (all of it when it fits).
QString graphemesWithin(const QString &text, qsizetype limit)
{
    limit = std::max<qsizetype>(limit, 0);
    if (text.size() <= limit)
        return text;
    // The finder segments all it is given: it gets the kept part and a little beyond. A
    // grapheme longer than that is cut inside.
    constexpr qsizetype lookAhead = 64;
    const QString head = text.left(limit + lookAhead);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(limit);
    qsizetype end = limit;
    if (!finder.isAtBoundary()) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous > 0)
            end = previous;
    }
    return text.left(end);
}
}

QString OutsideText::readable(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return graphemesWithin(text, limit) + QStringLiteral("\n\n")
           + QCoreApplication::translate("OutsideText", "[The rest was cut: the text is too long to show here.]");
}

QString OutsideText::line(const QString &text, qsizetype limit)
{
    const bool cut = text.size() > limit;
    QString kept = graphemesWithin(text, cut ? limit - 1 : limit);
    for (QChar &c : kept)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return cut ? kept + QChar(0x2026) : kept;
}
