// Runs under tests/testsupport/with-xvfb.sh: a scrolled list of directly painted rows in a
// window on a real X server, read back from the server, so what reaches the screen is checked
// (an offscreen grab draws the whole frame anew and hides what a partial redraw leaves behind).
#include "design/PaintedItem.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqml.h>

#include <functional>

namespace {

const QColor rowColor(220, 40, 200);
const QColor windowColor(20, 20, 24);
const QColor barColor(60, 64, 80);
const QColor hoveredBarColor(90, 96, 120);
const QColor otherTabColor(30, 80, 50);

// A row of the list: one flat colour, over its whole rectangle.
class PaintedRow : public PaintedItem {
public:
    explicit PaintedRow(QQuickItem *parent = nullptr) : PaintedItem(parent) {}
    void paint(QPainter *painter) override { painter->fillRect(boundingRect(), rowColor); }
};

// A panel page: a header, a clipped list of 40 painted rows between the header and a footer,
// and another tab's page in the list's place while the list is hidden.
const char *const pageQml = R"(
import QtQuick
import PaintedRows
Rectangle {
    property alias list: list
    property alias header: header
    width: 360
    height: 420
    color: "#141418"
    Rectangle { id: header; width: parent.width; height: 80; color: "#3c4050" }
    Rectangle { y: 340; width: parent.width; height: 80; color: "#3c4050" }
    Rectangle { y: 80; width: parent.width; height: 260; color: "#1e5032"; visible: !list.visible }
    Flickable {
        id: list
        y: 80
        width: parent.width
        height: 260
        clip: true
        contentHeight: rows.height
        Column {
            id: rows
            spacing: 10
            Repeater {
                model: 40
                PaintedRow { x: 10; width: 340; height: 40 }
            }
        }
    }
}
)";

const QRect viewport(0, 80, 360, 260);

// What the window shows where no row may be: the header, the footer, the bare window.
QColor expectedOutsideRows(const QPoint &p, const QColor &header)
{
    if (p.y() < 80)
        return header;
    if (p.y() >= 340)
        return barColor;
    return windowColor;
}

struct Page {
    Page()
    {
        static const int registered = qmlRegisterType<PaintedRow>("PaintedRows", 1, 0, "PaintedRow");
        Q_UNUSED(registered);
        window.setColor(windowColor);
        window.resize(360, 420);
        QQmlComponent component(&engine);
        component.setData(pageQml, QUrl());
        root = qobject_cast<QQuickItem *>(component.create());
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        root->setParent(&window);
        root->setParentItem(window.contentItem());
    }

    QObject *list() const { return root->property("list").value<QObject *>(); }
    QObject *header() const { return root->property("header").value<QObject *>(); }

    // Applies a change and waits for the frame that shows it to reach the server.
    void change(const std::function<void()> &apply)
    {
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        apply();
        EXPECT_TRUE(swapped.wait(5000));
    }

    // The window's pixels as the X server holds them.
    QImage onScreen() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *root = nullptr;
};

// Pixels of `frame` within `area` that are not as expected, and where the first one is.
struct Wrong {
    int count = 0;
    QPoint first;
};

Wrong wrongPixels(const QImage &frame, const std::function<bool(const QPoint &)> &inArea,
                  const std::function<QColor(const QPoint &)> &expected)
{
    Wrong wrong;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QPoint p(x, y);
            if (!inArea(p) || frame.pixel(p) == expected(p).rgb())
                continue;
            if (wrong.count++ == 0)
                wrong.first = p;
        }
    }
    return wrong;
}

} // namespace

// Rows scrolled out of the list are cut away whole, opaque or faded (a faded list paints each
// row as a layer), and nothing of them outlives a tab change.
TEST(PaintedItemOnScreen, AScrolledListPaintsOnlyInsideItsViewportAndLeavesNothingBehind)
{
    for (const double opacity : {1.0, 0.6}) {
        SCOPED_TRACE(opacity < 1 ? "faded" : "opaque");
        Page page;
        ASSERT_TRUE(page.root);
        page.list()->setProperty("opacity", opacity);
        page.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
        const auto outside = [](const QPoint &p) { return !viewport.contains(p); };
        QColor header = barColor;
        const auto outsideExpected = [&header](const QPoint &p) { return expectedOutsideRows(p, header); };
        // The first frame that shows the rows: those below the viewport are made but hidden.
        // (A later frame may repaint the footer over what they left, so it is this one.)
        QImage shown;
        QTRY_VERIFY((shown = page.onScreen()).pixel(20, 100) != windowColor.rgb());
        Wrong wrong = wrongPixels(shown, outside, outsideExpected);
        EXPECT_EQ(wrong.count, 0) << "first at " << wrong.first.x() << "," << wrong.first.y();

        // Scrolled, rows above the viewport are hidden too; the header is then redrawn (under
        // the pointer, say) beneath where they lie.
        page.change([&] { page.list()->setProperty("contentY", 420); });
        header = hoveredBarColor;
        page.change([&] { page.header()->setProperty("color", hoveredBarColor); });
        wrong = wrongPixels(page.onScreen(), outside, outsideExpected);
        EXPECT_EQ(wrong.count, 0) << "first at " << wrong.first.x() << "," << wrong.first.y();

        // Another tab's page replaces the list: the window shows nothing of its rows.
        page.change([&] { page.list()->setProperty("visible", false); });
        wrong = wrongPixels(
            page.onScreen(), [](const QPoint &) { return true; },
            [&](const QPoint &p) { return viewport.contains(p) ? otherTabColor : expectedOutsideRows(p, header); });
        EXPECT_EQ(wrong.count, 0) << "first at " << wrong.first.x() << "," << wrong.first.y();
    }
}
