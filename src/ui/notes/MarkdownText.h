#pragma once

#include "InlineMarkdown.h"

#include <QColor>
#include "design/PaintedItem.h"
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

// A note's text with its inline Markdown: bold, italic, struck through, code in the monospaced
// face, links in the link colour. The text is parsed once per change (not per paint) and its
// runs are drawn as they are, so nothing in a note is read as markup. Wraps to the item's
// width; with `maximumLineCount` the last line ends in "…" when text is cut. Its implicit
// height is that of the lines laid out.
class MarkdownText : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY styleChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY styleChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY styleChanged)
    Q_PROPERTY(bool centered READ centered WRITE setCentered NOTIFY styleChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY laidOut)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
public:
    explicit MarkdownText(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString fontFamily() const { return m_family; }
    void setFontFamily(const QString &family);
    qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    int maximumLineCount() const { return m_maximumLineCount; }
    void setMaximumLineCount(int count);
    bool centered() const { return m_centered; }
    void setCentered(bool centered);
    bool truncated() const { return m_truncated; }
    int lineCount() const { return m_lineCount; }
    const QList<InlineMarkdown::Run> &runs() const { return m_runs; }

    // The destination of the link under a point of the item, "" when none.
    Q_INVOKABLE QString linkAt(qreal x, qreal y) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void styleChanged();
    void laidOut();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QFont font() const;
    void relayout();
    qreal lineOffset(const QTextLine &line) const;

    QString m_text;
    QList<InlineMarkdown::Run> m_runs;
    QString m_family;
    qreal m_pixelSize = 12;
    QColor m_color = Qt::white;
    QColor m_linkColor = QColor(94, 160, 255);
    int m_maximumLineCount = 0;
    bool m_centered = false;
    QTextLayout m_layout;
    bool m_truncated = false;
    int m_lineCount = 0;
};
