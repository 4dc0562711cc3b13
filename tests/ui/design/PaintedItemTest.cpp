#include "QmlRegistration.h"
#include "design/PaintedItem.h"
#include "design/SymbolIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGNode>
#include <QTest>

#include <memory>

namespace {

// A fill with a stroke over its edge and a mark past its bounds: a faded drawing shows whether
// it was faded as one layer, and a clipped one whether it stayed inside its item.
class Probe : public PaintedItem {
public:
    Probe(QQuickItem *parent, Painting painting) : PaintedItem(parent, painting) { setAntialiasing(true); }

    void paint(QPainter *painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF r = boundingRect();
        painter->fillRect(r.adjusted(4, 4, -4, -4), QColor(30, 140, 220));
        painter->setPen(QPen(QColor(250, 200, 40), 6));
        painter->drawEllipse(r.adjusted(8, 8, -8, -8));
        painter->fillRect(QRectF(-20, r.height() / 2, r.width() + 40, 3), Qt::white);
        ++paints;
    }

    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override
    {
        QSGNode *node = PaintedItem::updatePaintNode(old, data);
        nodeType = node ? int(node->type()) : -1;
        return node;
    }

    int paints = 0;
    int nodeType = -1;
};

// Two probes in one software-rendered window, the same drawing side by side: one painting
// straight into the frame, one into a buffer of its own, each under a parent that carries the
// case's opacity, scale and clip.
struct SideBySide {
    explicit SideBySide(double opacity, double scale, bool clip)
    {
        window.setColor(QColor(20, 20, 24));
        window.resize(420, 200);
        for (int i = 0; i < 2; ++i) {
            auto *holder = new QQuickItem(window.contentItem());
            holder->setPosition(QPointF(10 + 200 * i, 20));
            holder->setSize(QSizeF(180, 160));
            holder->setOpacity(opacity);
            holder->setScale(scale);
            holder->setTransformOrigin(QQuickItem::TopLeft);
            holder->setClip(clip);
            auto *probe = new Probe(holder, i == 0 ? PaintedItem::Painting::Direct : PaintedItem::Painting::Buffered);
            probe->setPosition(QPointF(clip ? 20 : 0, 0));
            probe->setSize(QSizeF(180, 160));
            probes[i] = probe;
        }
        window.show();
    }

    // The number of pixels of the direct half that differ by more than `tolerance` in any
    // channel from the same pixel of the buffered half.
    int differingPixels(int tolerance)
    {
        const QImage frame = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < 200; ++x) {
                const QRgb a = frame.pixel(x, y);
                const QRgb b = frame.pixel(x + 200, y);
                if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance
                    || std::abs(qBlue(a) - qBlue(b)) > tolerance)
                    ++differing;
            }
        }
        return differing;
    }

    QQuickWindow window;
    Probe *probes[2] = {};
};

} // namespace

TEST(PaintedItem, DirectPaintingLooksAsTheItemsOwnBufferDid)
{
    struct Case {
        const char *name;
        double opacity;
        double scale;
        bool clip;
    };
    const Case cases[] = {
        {"opaque", 1.0, 1.0, false},
        // Faded: the stroke must not show through the fill it overlaps.
        {"faded", 0.5, 1.0, false},
        // The mark past the item's bounds stays cut at them, and the parent's clip holds.
        {"clipped by its parent", 1.0, 1.0, true},
        {"faded and clipped", 0.4, 1.0, true},
    };
    for (const Case &c : cases) {
        SideBySide scene(c.opacity, c.scale, c.clip);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window)) << c.name;
        QTRY_VERIFY(scene.probes[0]->paints > 0 && scene.probes[1]->paints > 0);
        EXPECT_TRUE(scene.probes[0]->paintsDirectly()) << c.name;
        EXPECT_FALSE(scene.probes[1]->paintsDirectly()) << c.name;
        // Anti-aliased edges may round differently; a wrong layer or clip differs over whole areas.
        EXPECT_LT(scene.differingPixels(12), 60) << c.name;
    }
}

// Where the probe's fill lies in one half of a grabbed frame: the mean x of its blue.
double fillCentreX(const QImage &frame, int fromX)
{
    double sum = 0, weight = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = fromX; x < fromX + 200; ++x) {
            const QRgb p = frame.pixel(x, y);
            const double w = std::max(0, qBlue(p) - qRed(p) - 8); // not the background
            sum += w * (x - fromX);
            weight += w;
        }
    }
    return weight > 0 ? sum / weight : -1;
}

TEST(PaintedItem, AFadedItemThatOnlyMovesIsNotRepaintedAndStaysWhereItIs)
{
    // What fades in with the opening panel also moves with it, by fractions of a pixel.
    SideBySide scene(0.5, 1.0, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    QTRY_VERIFY(scene.probes[0]->paints > 0 && scene.probes[1]->paints > 0);
    Probe *direct = scene.probes[0];
    QImage frame = scene.window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    const double start = fillCentreX(frame, 0);
    const int paints = direct->paints;
    double moved = 0;
    for (const double step : {0.3, 1.6, 4.4}) {
        moved += step;
        for (Probe *probe : scene.probes)
            probe->parentItem()->setX(probe->parentItem()->x() + step);
        frame = scene.window.grabWindow().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(direct->paints, paints) << "moved " << moved;
        EXPECT_NEAR(fillCentreX(frame, 0), start + moved, 0.6) << "moved " << moved;
        EXPECT_NEAR(fillCentreX(frame, 0), fillCentreX(frame, 200), 0.6) << "moved " << moved;
    }
    // Anything but a move paints it anew.
    direct->parentItem()->setScale(1.1);
    scene.window.grabWindow();
    EXPECT_EQ(direct->paints, paints + 1) << "scaled";
    direct->update();
    scene.window.grabWindow();
    EXPECT_EQ(direct->paints, paints + 2) << "changed";
    direct->setSize(QSizeF(170, 150));
    scene.window.grabWindow();
    EXPECT_EQ(direct->paints, paints + 3) << "resized";
}

// On the software scene graph a direct item's node is a render node, which holds no pixels;
// a buffered one keeps QQuickPaintedItem's texture node.
TEST(PaintedItem, OnlyBufferedPaintersHoldAPixelBuffer)
{
    SideBySide scene(1.0, 1.0, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.window));
    QTRY_VERIFY(scene.probes[0]->nodeType != -1 && scene.probes[1]->nodeType != -1);
    EXPECT_EQ(scene.probes[0]->nodeType, int(QSGNode::RenderNodeType));
    EXPECT_NE(scene.probes[1]->nodeType, int(QSGNode::RenderNodeType));

    // An item that shrinks to nothing gives its node up rather than an empty one, which the
    // software renderer would take for the whole window.
    scene.probes[0]->setSize(QSizeF(0, 0));
    QTRY_COMPARE(scene.probes[0]->nodeType, -1);
}

// A glow is blurred when painted, too costly for every redraw of its area: a glowing symbol is
// buffered and goes back to direct painting when the glow goes.
TEST(PaintedItem, AGlowingSymbolIsBufferedOnlyWhileItGlows)
{
    registerHalynQmlTypes();
    QQuickWindow window;
    window.resize(100, 100);
    auto *icon = new SymbolIcon(window.contentItem());
    icon->setSymbol(QStringLiteral("camera.viewfinder"));
    icon->setSize(32);
    icon->setWidth(40);
    icon->setHeight(40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(icon->paintsDirectly());

    icon->setGlowColor(QColor(255, 200, 0));
    icon->setGlowRadius(6);
    QTRY_VERIFY(!icon->paintsDirectly());

    icon->setGlowRadius(0);
    QTRY_VERIFY(icon->paintsDirectly());
}
