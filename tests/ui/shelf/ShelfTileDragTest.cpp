#include "shelf/ShelfDragHost.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A shelf tile and the "Grab all" pill over the program's features, each dragged out twice as a
// hand does. The shared test main fails the test on any warning a drag leaves behind. Offscreen a
// drag out ends before the release; ShelfDragOnScreenTest releases inside it, on a real X server.
TEST(ShelfDragOut, DraggingATileOrGrabAllOutLeavesNoWarning)
{
    ShelfDragHost host;
    ASSERT_TRUE(host.load());
    QuickViewHarness &ui = host.ui;
    for (const char *name : {"tile", "grabAll"}) {
        QQuickItem *item = ui.item(name);
        ASSERT_TRUE(item) << name;
        for (int round = 0; round < 2; ++round) {
            const QPoint start =
                item->mapToScene(QPointF(item->width() / 2, std::min(30.0, item->height() / 2))).toPoint();
            QTest::mousePress(&ui.view, Qt::LeftButton, {}, start);
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(&ui.view, start + QPoint(12 * i, 8 * i));
            QTest::mouseRelease(&ui.view, Qt::LeftButton, {}, start + QPoint(120, 80));
            ui.settle();
        }
        EXPECT_TRUE(item->isVisible()) << name;
    }
}
}
