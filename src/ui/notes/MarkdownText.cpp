/*
 * Lays out parsed Markdown runs as one wrapped text, paints it and finds the link under a point.
 * The setters that change text or style, and a change of width, lead to `relayout`, which rebuilds
 * the text, formats and lines from the stored runs. `paint` and `linkAt` then only read that
 * layout. Run offsets in the laid-out text must match the lengths in `m_runs`, since `linkAt`
 * finds its run by adding them up.
 */
#include "MarkdownText.h"

#include "DS.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace {
const QString ellipsis = QStringLiteral("\u2026");
}

MarkdownText::MarkdownText(QQuickItem *parent) : PaintedItem(parent, Painting::Buffered)
{
    setAntialiasing(true);
    // Laid out even before any text is set, so the line count and implicit height come from a real
    // layout.
    m_runs = InlineMarkdown::parse(m_text);
    relayout();
}

void MarkdownText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_runs = InlineMarkdown::parse(text); // once per change of the text
    relayout();
    Q_EMIT textChanged();
}

void MarkdownText::setFontFamily(const QString &family)
{
    if (family == m_family)
        return;
    m_family = family;
    relayout();
    Q_EMIT styleChanged();
}

void MarkdownText::setPixelSize(qreal size)
{
    if (qFuzzyCompare(size, m_pixelSize))
        return;
    m_pixelSize = size;
    relayout();
    Q_EMIT styleChanged();
}

void MarkdownText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    relayout();
    Q_EMIT styleChanged();
}

void MarkdownText::setLinkColor(const QColor &color)
{
    if (color == m_linkColor)
        return;
    // The link colour is stored in the layout's formats, so a repaint alone would keep the old
    // one.
    m_linkColor = color;
    relayout();
    Q_EMIT styleChanged();
}

void MarkdownText::setMaximumLineCount(int count)
{
    if (count == m_maximumLineCount)
        return;
    m_maximumLineCount = count;
    relayout();
    Q_EMIT styleChanged();
}

void MarkdownText::setCentered(bool centered)
{
    if (centered == m_centered)
        return;
    m_centered = centered;
    relayout();
    Q_EMIT styleChanged();
}

void MarkdownText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored: lines depend on width alone, and `relayout` itself sets the implicit
    // height, which could lead straight back here.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        relayout();
}

QFont MarkdownText::font() const
{
    QFont f;
    f.setFamily(m_family.isEmpty() ? DS::fontFamily() : m_family);
    f.setPointSizeF(DS::pt(m_pixelSize));
    return f;
}

void MarkdownText::relayout()
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const InlineMarkdown::Run &run : m_runs) {
        QTextLayout::FormatRange range;
        // The range starts where the text built so far ends, so it must be taken before the run is
        // appended.
        range.start = int(text.size());
        range.length = int(run.text.size());
        QTextCharFormat &f = range.format;
        // Styles are separate flags, so one run can be bold, italic and struck through at once.
        if (run.styles & InlineMarkdown::Strong)
            f.setFontWeight(QFont::Bold);
        if (run.styles & InlineMarkdown::Emphasis)
            f.setFontItalic(true);
        if (run.styles & InlineMarkdown::Strikethrough)
            f.setFontStrikeOut(true);
        if (run.styles & InlineMarkdown::Code) {
            f.setFontFamilies({mono.family()});
            f.setBackground(QColor(255, 255, 255, 20));
        }
        if (!run.link.isEmpty()) {
            f.setForeground(m_linkColor);
            f.setFontUnderline(true);
        }
        formats.append(range);
        text += run.text;
    }
    // QTextLayout breaks lines at the line separator, not at a newline. One character replaces
    // one, so the format ranges and run offsets stay valid.
    text.replace(u'\n', QChar::LineSeparator);

    m_layout.clearLayout();
    m_layout.setText(text);
    m_layout.setFont(font());
    m_layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);

    // At least 1, as the item may have no width yet.
    const qreal width = qMax<qreal>(1, this->width());
    const qreal ellipsisWidth = QFontMetricsF(font()).horizontalAdvance(ellipsis);
    bool truncated = false;
    int lines = 0;
    qreal y = 0;
    m_layout.beginLayout();
    while (true) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // A maximum of zero or less means no limit; with 2, the line at index 1 is the last.
        const bool last = m_maximumLineCount > 0 && lines == m_maximumLineCount - 1;
        // Text remains after the last allowed line, so it is broken again in a narrower width to
        // leave room for the ellipsis: 190 for an item 200 wide and an ellipsis of 10.
        if (last && line.textStart() + line.textLength() < text.size()) {
            line.setLineWidth(qMax<qreal>(1, width - ellipsisWidth));
            truncated = true;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
        if (last)
            break;
    }
    m_layout.endLayout();

    // Stored before the implicit height is set and `laidOut` is emitted, so handlers of either
    // read the new values.
    m_truncated = truncated;
    m_lineCount = lines;
    setImplicitHeight(std::ceil(y));
    Q_EMIT laidOut();
    update();
}

qreal MarkdownText::lineOffset(const QTextLine &line) const
{
    return m_centered ? std::max<qreal>(0, (width() - line.naturalTextWidth()) / 2) : 0;
}

QString MarkdownText::linkAt(qreal x, qreal y) const
{
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        // The bottom edge belongs to the next line, so a point matches at most one.
        if (y < line.y() || y >= line.y() + line.height())
            continue;
        const qreal lx = x - lineOffset(line);
        if (lx < 0 || lx > line.naturalTextWidth())
            return {};
        // Picks the character under the point, not the nearest gap between two.
        const int at = line.xToCursor(lx, QTextLine::CursorOnCharacter);
        int start = 0;
        // With runs of 5 and 4 characters, position 6 falls in the second, which covers 5 to 8. A
        // run without a link returns its empty string.
        for (const InlineMarkdown::Run &run : m_runs) {
            if (at >= start && at < start + run.text.size())
                return run.link;
            start += int(run.text.size());
        }
        return {};
    }
    return {};
}

void MarkdownText::paint(QPainter *painter)
{
    painter->setPen(m_color);
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine line = m_layout.lineAt(i);
        const QPointF at(lineOffset(line), 0);
        // The line adds its own y, so only the horizontal shift is passed.
        line.draw(painter, at);
        if (m_truncated && i == m_layout.lineCount() - 1) {
            painter->setFont(font());
            // Drawn on the last line's baseline, right after its text and in the base font,
            // whatever style the text ends in.
            painter->drawText(QPointF(at.x() + line.naturalTextWidth(), line.y() + line.ascent()), ellipsis);
        }
    }
}
