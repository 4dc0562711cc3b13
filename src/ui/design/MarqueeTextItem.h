#pragma once

#include "design/FrameTicker.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include "PaintedItem.h"
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// One line of text that, when wider than the item, scrolls in a loop: it rests 2 s, then moves
// left at 30 pt/s until a second copy 42 pt behind stands where the first began. The edges
// fade (6 pt leading, 10 pt trailing). Text that fits stands still, leading-aligned, with no
// timer. Scrolling ignores reduce motion; it stops only while hidden.
// Its implicit size is the text's measured width (whole pixels) by the font's line extent + 2.
class MarqueeTextItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY fontChanged)
    Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal textWidth READ textWidth NOTIFY fontChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY scrollingChanged)
public:
    explicit MarqueeTextItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString fontFamily() const { return m_family; }
    void setFontFamily(const QString &family);
    qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal size);
    int fontWeight() const { return m_weight; }
    void setFontWeight(int weight);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // The measured width, rounded up to a whole pixel.
    qreal textWidth() const { return m_textWidth; }
    bool scrolling() const { return m_scrolling; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void scrollingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QFont font() const;
    void remeasure();
    void refresh();

    QString m_text;
    QString m_family;
    qreal m_pixelSize = 13;
    int m_weight = QFont::Normal;
    QColor m_color = Qt::white;
    qreal m_textWidth = 0;
    qreal m_ascent = 0;
    bool m_scrolling = false;
    double m_time = 0;
    FrameTicker m_ticker;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowConnection;
};
