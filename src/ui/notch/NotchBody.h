/*
 * Holds the values that describe a notch body and repaints when one of them changes. Reads from
 * QML go straight to the members, while writes from QML and C++ go through the setters into one
 * shared `set`. That helper stores the value, emits the single `changed` signal and schedules a
 * paint, which reads the members afresh.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

// The notch body as the root view draws it, centred at the top of the item: the drop shadow
// and the accent glow (blurred copies of the outline), the black fill and the top-lit rim.
class NotchBody : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(double bodyWidth MEMBER m_bodyWidth WRITE setBodyWidth NOTIFY changed)
    Q_PROPERTY(double bodyHeight MEMBER m_bodyHeight WRITE setBodyHeight NOTIFY changed)
    Q_PROPERTY(double topFillet MEMBER m_topFillet WRITE setTopFillet NOTIFY changed)
    Q_PROPERTY(double bottomRadius MEMBER m_bottomRadius WRITE setBottomRadius NOTIFY changed)
    Q_PROPERTY(QColor fillColor MEMBER m_fillColor WRITE setFillColor NOTIFY changed)
    Q_PROPERTY(bool rimVisible MEMBER m_rimVisible WRITE setRimVisible NOTIFY changed)
    Q_PROPERTY(QColor rimTop MEMBER m_rimTop WRITE setRimTop NOTIFY changed)
    Q_PROPERTY(QColor rimBottom MEMBER m_rimBottom WRITE setRimBottom NOTIFY changed)
    Q_PROPERTY(double shadowOpacity MEMBER m_shadowOpacity WRITE setShadowOpacity NOTIFY changed)
    Q_PROPERTY(double shadowRadius MEMBER m_shadowRadius WRITE setShadowRadius NOTIFY changed)
    Q_PROPERTY(double shadowOffsetY MEMBER m_shadowOffsetY WRITE setShadowOffsetY NOTIFY changed)
    Q_PROPERTY(QColor glowColor MEMBER m_glowColor WRITE setGlowColor NOTIFY changed)
    Q_PROPERTY(double glowOpacity MEMBER m_glowOpacity WRITE setGlowOpacity NOTIFY changed)
    Q_PROPERTY(double glowRadius MEMBER m_glowRadius WRITE setGlowRadius NOTIFY changed)
    // The body's rectangle in item coordinates.
    Q_PROPERTY(QRectF bodyRect READ bodyRect NOTIFY changed)

public:
    explicit NotchBody(QQuickItem *parent = nullptr);

    // Draws from the current members and changes none of them, so it can run at any repaint.
    void paint(QPainter *painter) override;
    QRectF bodyRect() const;

    // A soft copy of `alpha` (premultiplied ARGB), blurred by three box passes of about `radius`.
    static QImage blurred(const QImage &alpha, double radius);

    // The setters store what they are given, without clamping; a width or height of zero or less
    // makes `paint` draw nothing.
    void setBodyWidth(double v) { set(m_bodyWidth, v); }
    void setBodyHeight(double v) { set(m_bodyHeight, v); }
    void setTopFillet(double v) { set(m_topFillet, v); }
    void setBottomRadius(double v) { set(m_bottomRadius, v); }
    void setFillColor(const QColor &v) { set(m_fillColor, v); }
    void setRimVisible(bool v) { set(m_rimVisible, v); }
    void setRimTop(const QColor &v) { set(m_rimTop, v); }
    void setRimBottom(const QColor &v) { set(m_rimBottom, v); }
    void setShadowOpacity(double v) { set(m_shadowOpacity, v); }
    void setShadowRadius(double v) { set(m_shadowRadius, v); }
    void setShadowOffsetY(double v) { set(m_shadowOffsetY, v); }
    void setGlowColor(const QColor &v) { set(m_glowColor, v); }
    void setGlowOpacity(double v) { set(m_glowOpacity, v); }
    void setGlowRadius(double v) { set(m_glowRadius, v); }

Q_SIGNALS:
    void changed();

private:
    // Stores before emitting, so a handler of `changed` reads the new value. An equal value
    // returns early, which saves a repaint and stops binding loops from running on. Both arguments
    // must have exactly the same type, as T is deduced from each.
    template <typename T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
        update();
    }
    // Draws one soft copy of the body, moved down by `dy`; a radius of zero gives a sharp copy.
    void paintBlurred(QPainter *painter, const QColor &color, double opacity, double radius, double dy);

    // Nothing is drawn until both sizes are above zero.
    double m_bodyWidth = 0;
    double m_bodyHeight = 0;
    double m_topFillet = 6;
    double m_bottomRadius = 10;
    QColor m_fillColor = Qt::black;
    bool m_rimVisible = false;
    // The rim fades downwards: alpha 46 of 255 is about 18% at the top, 10 about 4% at the bottom.
    QColor m_rimTop = QColor(255, 255, 255, 46);
    QColor m_rimBottom = QColor(255, 255, 255, 10);
    // At zero opacity the shadow is skipped before any image is allocated.
    double m_shadowOpacity = 0;
    double m_shadowRadius = 0;
    double m_shadowOffsetY = 0;
    // The glow's strength is this colour's alpha times the glow opacity, so a transparent colour
    // keeps it off whatever the opacity.
    QColor m_glowColor = Qt::transparent;
    double m_glowOpacity = 0;
    double m_glowRadius = 0;
};
