#include "design/RestingShadow.h"

#include "design/NotchShapeItem.h"
#include "design/NotchShape.h"
#include "design/SoftBlur.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <optional>

namespace {
using Shape = RestingShadow::Shape;

Shape openShape(QSizeF outline, double dpr = 1)
{
    return {11, 22, 20, 8, outline, 72, dpr};
}
Shape closedShape(QSizeF outline = {200, 32})
{
    return {6, 10, 7, 2, outline, 72, 1};
}

QImage canvas(const Shape &s)
{
    QImage image(int(std::ceil((s.outline.width() + 2 * s.padding) * s.dpr)),
                 int(std::ceil((s.outline.height() + 2 * s.padding) * s.dpr)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(s.dpr);
    return image;
}

QImage painted(RestingShadow &shadow, const Shape &s, const QColor &color, bool moving = false)
{
    QImage image = canvas(s);
    QPainter p(&image);
    shadow.paint(&p, s, color, moving);
    return image;
}

// What the shadow looked like when every paint blurred the outline afresh.
QImage blurredAfresh(const Shape &s, const QColor &color)
{
    const QRectF body(s.padding, s.padding, s.outline.width(), s.outline.height());
    const QPainterPath path = NotchShape{s.topFillet, s.bottomRadius}.path(body).translated(0, s.offsetY);
    return SoftBlur::shadow(path, color, s.sigma,
                            {s.outline.width() + 2 * s.padding, s.outline.height() + 2 * s.padding}, s.dpr);
}

int maxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max({worst, std::abs(qAlpha(pa[x]) - qAlpha(pb[x])), std::abs(qRed(pa[x]) - qRed(pb[x])),
                              std::abs(qGreen(pa[x]) - qGreen(pb[x])), std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
        }
    }
    return worst;
}
}

TEST(RestingShadow, AtRestItIsTheBlurOfTheOutline)
{
    const QColor shadowColor(0, 0, 0, 153);
    Shape glow = openShape({700.5, 390.25}, 2);
    glow.sigma = 36; // its corners take most of its width
    // A fillet wider than the square bottom and the blur's reach: cut to its kept line, the
    // outline would lose part of its fillets, so this one is blurred whole.
    const Shape wideFillet{20, -4, 2, 0, {300, 60}, 72, 1};
    for (const Shape &s : {closedShape(), openShape({660, 308}), openShape({660, 308}, 2), glow, wideFillet}) {
        SCOPED_TRACE(s.outline.width() * s.dpr);
        RestingShadow shadow;
        EXPECT_LE(maxDifference(painted(shadow, s, shadowColor), blurredAfresh(s, shadowColor)), 2);
        EXPECT_EQ(shadow.blurCount(), 1);
    }
}

TEST(RestingShadow, AnotherSizeOfTheSameLookIsStretchedExactly)
{
    // The open panel takes several sizes (one per module); the corners never change.
    struct Case {
        QSizeF first, second;
        double dpr;
    };
    const Case cases[] = {
        {{660, 308}, {780, 418}, 1},
        {{780, 418}, {420.5, 260.25}, 1},
        {{660, 308}, {700.5, 390}, 2},
    };
    const QColor glow(255, 122, 89, 107);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second.width());
        RestingShadow shadow;
        painted(shadow, openShape(c.first, c.dpr), glow);
        const QImage stretched = painted(shadow, openShape(c.second, c.dpr), glow);
        EXPECT_EQ(shadow.blurCount(), 1) << "no blur for a size change";
        EXPECT_LE(maxDifference(stretched, blurredAfresh(openShape(c.second, c.dpr), glow)), 3);
    }
}

TEST(RestingShadow, MovingBetweenRestingShapesBlursNothing)
{
    RestingShadow shadow;
    const QColor black(0, 0, 0, 102);
    painted(shadow, closedShape(), black);
    painted(shadow, openShape({660, 308}), black);
    ASSERT_EQ(shadow.blurCount(), 2);

    // An open animation: every parameter moves from the closed to the open values.
    for (int frame = 1; frame < 24; ++frame) {
        const double t = frame / 24.0;
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        const Shape between{mix(6, 11), mix(10, 22), mix(7, 20), mix(2, 8), {mix(200, 660), mix(32, 308)}, 72, 1};
        const int alpha = int(mix(102, 153));
        const QImage frameImage = painted(shadow, between, QColor(0, 0, 0, alpha), true);
        // The two shares add up to at most the moving shape's own opacity: no slice is
        // drawn twice, and something is drawn under the body.
        int strongest = 0;
        for (int y = 0; y < frameImage.height(); ++y)
            for (int x = 0; x < frameImage.width(); ++x)
                strongest = std::max(strongest, qAlpha(frameImage.pixel(x, y)));
        EXPECT_LE(strongest, alpha + 2) << frame;
        EXPECT_GE(strongest, alpha * 0.8) << frame;
    }
    EXPECT_EQ(shadow.blurCount(), 2);

    // Coming to rest in the open shape draws it exactly, still without blurring.
    EXPECT_LE(maxDifference(painted(shadow, openShape({660, 308}), QColor(0, 0, 0, 153)),
                            blurredAfresh(openShape({660, 308}), QColor(0, 0, 0, 153))),
              2);
    EXPECT_EQ(shadow.blurCount(), 2);
}

TEST(RestingShadow, ColourAndOpacityChangesCostNoBlur)
{
    RestingShadow shadow;
    const Shape s = openShape({660, 308});
    painted(shadow, s, QColor(255, 122, 89, 107));
    const QColor blue(64, 128, 255, 60);
    EXPECT_LE(maxDifference(painted(shadow, s, blue), blurredAfresh(s, blue)), 3);
    EXPECT_EQ(shadow.blurCount(), 1);
}

TEST(RestingShadow, KeepsTheLastFewRestingShapes)
{
    RestingShadow shadow;
    const QColor black(0, 0, 0, 100);
    const double sigmas[] = {4, 6, 8, 10};
    for (double sigma : sigmas) {
        Shape s = openShape({660, 308});
        s.sigma = sigma;
        painted(shadow, s, black);
    }
    ASSERT_EQ(shadow.blurCount(), 4);
    Shape recent = openShape({660, 308});
    recent.sigma = 6;
    painted(shadow, recent, black);
    EXPECT_EQ(shadow.blurCount(), 4) << "kept";
    Shape oldest = recent;
    oldest.sigma = 4;
    painted(shadow, oldest, black);
    EXPECT_EQ(shadow.blurCount(), 5) << "only " << RestingShadow::kept << " are kept";
}

// The kept blurs stay while the panel is closed: each keeps one line of its stretch, so the
// open panel's blur does not hold its whole picture all day. Drawn, it is still exact.
TEST(RestingShadow, KeepsOnlyTheCornersOfEachBlur)
{
    RestingShadow shadow;
    const QColor black(0, 0, 0, 153);
    qsizetype whole = 0;
    for (const Shape &s : {openShape({660, 308}), openShape({780, 418}, 2), closedShape()}) {
        Shape other = s;
        other.sigma += 1; // a look of its own, so each is blurred and kept
        whole += canvas(other).sizeInBytes();
        EXPECT_LE(maxDifference(painted(shadow, other, black), blurredAfresh(other, black)), 2);
    }
    ASSERT_EQ(shadow.blurCount(), 3);
    EXPECT_LT(shadow.keptBytes(), whole / 3);
}

TEST(RestingShadow, WhatTheFillCoversIsSkippedAndNothingElseChanges)
{
    // At rest and while moving between two resting shapes, at one and two pixels per point.
    // While moving, the closed shadow crossfaded in has no stretch to skip: only the open one's.
    struct Case {
        Shape shape;
        std::optional<Shape> restingFirst;
        double skippedAtLeast; // of the covered pixels
    };
    const Case cases[] = {
        {openShape({660, 308}), {}, 0.5},
        {openShape({660, 308}, 2), {}, 0.5},
        {openShape({520, 200}), openShape({660, 308}), 0.2},
    };
    const QColor color(0, 0, 0, 153);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape.outline.width() * c.shape.dpr);
        const QRectF covered(c.shape.padding + 60, c.shape.padding, c.shape.outline.width() - 120,
                             c.shape.outline.height() - 40);
        const auto paintBoth = [&](const QRectF &skip) {
            RestingShadow shadow;
            if (c.restingFirst) {
                painted(shadow, *c.restingFirst, color);
                painted(shadow, closedShape(), color);
            }
            QImage image = canvas(c.shape);
            QPainter p(&image);
            shadow.paint(&p, c.shape, color, c.restingFirst.has_value(), skip);
            return image;
        };
        const QImage whole = paintBoth({});
        const QImage skipped = paintBoth(covered);
        const QRect coveredPixels = QRectF(covered.topLeft() * c.shape.dpr, covered.size() * c.shape.dpr).toRect();
        int skippedPixels = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                if (coveredPixels.contains(x, y)) {
                    skippedPixels += skipped.pixel(x, y) != whole.pixel(x, y);
                    continue;
                }
                ASSERT_EQ(skipped.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
            }
        }
        EXPECT_GT(skippedPixels, c.skippedAtLeast * coveredPixels.width() * coveredPixels.height());
    }
}

TEST(NotchShapeItem, ItsBodyLooksTheSameOverTheShadowPartsItSkips)
{
    // A translucent body shows the whole shadow through it.
    struct Case {
        QSizeF outline;
        double topFillet, bottomRadius, offsetY;
        QColor fill;
    };
    const Case cases[] = {
        {{660, 308}, 11, 22, 8, Qt::black},
        {{200, 32}, 6, 10, 2, Qt::black},
        {{300.5, 120.25}, 11, 22, 0, Qt::black},
        {{660, 308}, 11, 22, 8, QColor(20, 20, 20, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outline.width());
        NotchShapeItem item;
        item.setShapePadding(72);
        item.setSize(c.outline + QSizeF(144, 144));
        item.setTopFillet(c.topFillet);
        item.setBottomRadius(c.bottomRadius);
        item.setColor(c.fill);
        item.setShadowColor(QColor(0, 0, 0, 153));
        item.setShadowBlur(20);
        item.setShadowOffsetY(c.offsetY);
        const Shape s{c.topFillet, c.bottomRadius, 20, c.offsetY, c.outline, 72, 1};

        QImage drawn = canvas(s);
        {
            QPainter p(&drawn);
            item.paint(&p);
        }
        // The same drawing with every part of the shadow under the fill.
        QImage expected = canvas(s);
        {
            QPainter p(&expected);
            RestingShadow shadow;
            shadow.paint(&p, s, QColor(0, 0, 0, 153), false);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(item.outline(), c.fill);
        }
        EXPECT_EQ(maxDifference(drawn, expected), 0);
    }
}

TEST(RestingShadow, AMotionWithNothingAtRestBlursCoarselyUntilItRests)
{
    // The first opening after start: the closed notch cast no shadow, so nothing rests to stretch.
    const QColor shade(0, 0, 0, 153);
    for (const double dpr : {1.0, 2.0}) {
        RestingShadow shadow;
        int frames = 0;
        for (const double t : {0.15, 0.5, 0.85}) {
            auto mix = [t](double a, double b) { return a + (b - a) * t; };
            const Shape between{mix(6, 11), mix(10, 22), mix(7, 20), mix(2, 8), {mix(200, 660), mix(32, 308)}, 72, dpr};
            const QImage frame = painted(shadow, between, shade, true);
            ++frames;
            EXPECT_EQ(shadow.blurCount(), 0) << "no full blur while moving, dpr " << dpr << " t " << t;
            EXPECT_EQ(shadow.coarseBlurCount(), frames);
            // Close to the exact blur of the frame's own outline: no stale or stretched shape.
            EXPECT_LE(maxDifference(frame, blurredAfresh(between, shade)), 6) << "dpr " << dpr << " t " << t;
        }
        // At rest it is exact, and the next motion stretches that instead of blurring again.
        EXPECT_LE(maxDifference(painted(shadow, openShape({660, 308}, dpr), shade),
                                blurredAfresh(openShape({660, 308}, dpr), shade)),
                  2);
        EXPECT_EQ(shadow.blurCount(), 1);
        painted(shadow, openShape({500, 200}, dpr), shade, true);
        EXPECT_EQ(shadow.blurCount(), 1);
        EXPECT_EQ(shadow.coarseBlurCount(), frames);
    }
}

TEST(NotchShapeItem, ARepaintInsideTheBodyGivesTheSamePixelsAsAWholePaint)
{
    // The closed notch as drawn: opaque body, stroke, shadow room. A small repaint (the music
    // bars moving) may take a shortcut; any clip, inside or across an edge, must give the
    // whole paint's pixels there and leave everything else alone.
    NotchShapeItem item;
    item.setSize(QSizeF(216, 48));
    item.setShapePadding(8);
    item.setTopFillet(6);
    item.setBottomRadius(10);
    item.setColor(QColor(12, 12, 14));
    item.setStrokeWidth(1);
    item.setStrokeTop(QColor(255, 255, 255, 20));
    item.setStrokeBottom(QColor(255, 255, 255, 60));
    item.setShadowColor(QColor(0, 0, 0, 160));
    item.setShadowBlur(7);
    const auto paint = [&](std::optional<QRect> clip) {
        QImage image(216, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        if (clip)
            p.setClipRect(*clip);
        item.paint(&p);
        return image;
    };
    const QImage whole = paint(std::nullopt);
    const QRect clips[] = {
        {150, 16, 20, 16}, // where the bars are
        {30, 10, 4, 4}, // just inside the left fillet
        {0, 0, 216, 48}, // everything
        {190, 20, 30, 10}, // across the right edge and its shadow
        {100, 36, 10, 6}, // across the bottom edge
        {100, 8, 10, 4}, // across the top
    };
    for (const QRect &clip : clips) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(clip.x())
                         .arg(clip.y())
                         .arg(clip.width())
                         .arg(clip.height())
                         .toStdString());
        const QImage part = paint(clip);
        int wrong = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : qRgba(0, 0, 0, 0);
                wrong += part.pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
