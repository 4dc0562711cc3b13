#pragma once

#include "SymbolGlyphs.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPainterPath>
#include "PaintedItem.h"

// A named symbol (SymbolGlyphs) drawn in a size x size square centred in the item: its strokes
// weight x size / 24 wide with round ends, its fills solid, all in `color`. An optional glow
// (glowColor, blurred by glowRadius as standard deviation) lies under it; make the item larger
// than `size` by the glow's reach so the glow is not cut off.
class SymbolIcon : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY appearanceChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY appearanceChanged)
    Q_PROPERTY(qreal weight READ weight WRITE setWeight NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY appearanceChanged)

public:
    explicit SymbolIcon(QQuickItem *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    qreal weight() const { return m_weight; }
    void setWeight(qreal weight);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor glowColor() const { return m_glowColor; }
    void setGlowColor(const QColor &color);
    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal radius);

    // The symbol's whole ink (strokes widened, fills) in grid units.
    static QPainterPath inkPath(const SymbolGlyph &glyph, qreal weight);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    void changed();
    void glowChanged();

    QString m_symbol;
    SymbolGlyph m_glyph;
    qreal m_size = 14;
    qreal m_weight = 1.8;
    QColor m_color = Qt::white;
    QColor m_glowColor = Qt::transparent;
    qreal m_glowRadius = 0;
};
