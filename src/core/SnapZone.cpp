/*
 * Holds the geometry of window snapping: one table gives a zone its tooltip and its share of the
 * screen, and both the real window frame and the tile miniature are scaled from that share. The
 * layout half places the tiles beside the notch and works out the rectangles a dragged pointer is
 * tested against. Apart from two tables and a list built once, it keeps no state.
 */
#include "SnapZone.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {
struct ZoneInfo {
    const char *help;
    QRectF unit;
};

const ZoneInfo &info(SnapZone zone)
{
    // Indexed by the enum's value, so the rows must stay in SnapZone's declaration order; a row
    // out of place would give a zone its neighbour's frame. There is no range check.
    static const ZoneInfo table[] = {
        {QT_TRANSLATE_NOOP("SnapZones", "Left half"), QRectF(0, 0, 0.5, 1)},
        {QT_TRANSLATE_NOOP("SnapZones", "Maximize"), QRectF(0, 0, 1, 1)},
        {QT_TRANSLATE_NOOP("SnapZones", "Top left"), QRectF(0, 0, 0.5, 0.5)},
        {QT_TRANSLATE_NOOP("SnapZones", "Bottom left"), QRectF(0, 0.5, 0.5, 0.5)},
        {QT_TRANSLATE_NOOP("SnapZones", "Center"), QRectF(0.15, 0.11, 0.7, 0.78)},
        {QT_TRANSLATE_NOOP("SnapZones", "Right half"), QRectF(0.5, 0, 0.5, 1)},
        {QT_TRANSLATE_NOOP("SnapZones", "Top right"), QRectF(0.5, 0, 0.5, 0.5)},
        {QT_TRANSLATE_NOOP("SnapZones", "Bottom right"), QRectF(0.5, 0.5, 0.5, 0.5)},
        {QT_TRANSLATE_NOOP("SnapZones", "Left third"), QRectF(0, 0, 1.0 / 3.0, 1)},
        {QT_TRANSLATE_NOOP("SnapZones", "Left two-thirds"), QRectF(0, 0, 2.0 / 3.0, 1)},
        {QT_TRANSLATE_NOOP("SnapZones", "Right two-thirds"), QRectF(1.0 / 3.0, 0, 2.0 / 3.0, 1)},
        {QT_TRANSLATE_NOOP("SnapZones", "Right third"), QRectF(2.0 / 3.0, 0, 1.0 / 3.0, 1)},
    };
    return table[int(zone)];
}
}

namespace SnapZones {

const QList<SnapZone> &allCases()
{
    static const QList<SnapZone> all = [] {
        QList<SnapZone> list;
        // Relies on the enumerators running from 0 without gaps and on rightThird staying last.
        for (int i = 0; i <= int(SnapZone::rightThird); ++i)
            list.append(SnapZone(i));
        return list;
    }();
    return all;
}

QString help(SnapZone zone)
{
    // Translated on each call, with the same context string the table's entries are marked with; a
    // different one would not find them.
    return QCoreApplication::translate("SnapZones", info(zone).help);
}

QRectF unitRect(SnapZone zone)
{
    return info(zone).unit;
}

QRect frameOn(SnapZone zone, const QRectF &visibleFrame)
{
    const QRectF u = unitRect(zone);
    const QRectF &v = visibleFrame;
    // std::round takes halves away from zero; qRound would not for negative coordinates.
    const auto whole = [](double value) { return int(std::round(value)); };
    // On a 1920 x 1080 area at the origin, center gives x 288, y 118.8 rounded to 119, width 1344
    // and height 842.4 rounded to 842.
    return QRect(whole(v.x() + v.width() * u.x()), whole(v.y() + v.height() * u.y()), whole(v.width() * u.width()),
                 whole(v.height() * u.height()));
}

}

namespace SnapLayout {

QList<std::pair<SnapZone, QRectF>> tiles(const NotchLayout &layout)
{
    constexpr double panel = 660;
    // Each block is centred in the space beside the notch. It is two tiles and a gap of 7 wide,
    // 159 in all, hence the 79.5. With a notch 200 wide, side is 230, left 115 and right 545, so
    // the columns start at 35.5, 118.5, 465.5 and 548.5. Rows step by 49, a tile's height plus the
    // same gap.
    const double side = (panel - layout.geometry.notchWidth) / 2;
    const double left = side / 2;
    const double right = panel - side / 2;
    const double column[2][2] = {{left - 79.5, left + 3.5}, {right - 79.5, right + 3.5}};
    const double row[3] = {35, 84, 133};
    // (zone, block, column, row), in list order.
    struct Place {
        SnapZone zone;
        int block, col, row;
    };
    static const Place places[] = {
        {SnapZone::leftHalf, 0, 0, 0},    {SnapZone::maximize, 0, 1, 0},       {SnapZone::topLeft, 0, 0, 1},
        {SnapZone::bottomLeft, 0, 1, 1},  {SnapZone::leftThird, 0, 0, 2},      {SnapZone::leftTwoThirds, 0, 1, 2},
        {SnapZone::center, 1, 0, 0},      {SnapZone::rightHalf, 1, 1, 0},      {SnapZone::topRight, 1, 0, 1},
        {SnapZone::bottomRight, 1, 1, 1}, {SnapZone::rightTwoThirds, 1, 0, 2}, {SnapZone::rightThird, 1, 1, 2},
    };
    QList<std::pair<SnapZone, QRectF>> result;
    for (const Place &p : places)
        result.append({p.zone, QRectF(column[p.block][p.col], row[p.row], tileWidth, tileHeight)});
    return result;
}

QRectF miniBlock(SnapZone zone, const QSizeF &area)
{
    const QRectF u = SnapZones::unitRect(zone);
    const double w = area.width();
    const double h = area.height();
    // Moving the origin by 1.5 and shrinking by 3 leaves neighbours 3 apart: in 40 x 24 the left
    // half ends at 18.5 and the right half starts at 21.5.
    return QRectF(w * u.x() + 1.5, h * u.y() + 1.5, std::max(w * u.width() - 3, 3.0),
                  std::max(h * u.height() - 3, 3.0));
}

bool contains(const QRectF &rect, const QPointF &point)
{
    // Written out because QRectF::contains also accepts the right and bottom edges, which would
    // put a shared edge in two rectangles.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

QRectF activationZone(const NotchGeometry &geometry)
{
    const QRectF &screen = geometry.screenFrame;
    // On a 1920 wide screen with a notch of 200, half the screen (960) wins over 560; on a 1000
    // wide one the 560 does.
    const double width = std::max(geometry.notchWidth + 360, screen.width() / 2);
    const double height = std::max(geometry.notchHeight, 30.0) + 120;
    return QRectF(screen.center().x() - width / 2, screen.top(), width, height);
}

QRectF panelZone(const NotchGeometry &geometry, const QSizeF &openSize)
{
    const QRectF &screen = geometry.screenFrame;
    return QRectF(screen.center().x() - openSize.width() / 2 - 60, screen.top(), openSize.width() + 120,
                  openSize.height() + 70);
}

}
