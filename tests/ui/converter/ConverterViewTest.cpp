#include "QuickViewHarness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace converterview_tests {

// The unit picker is the innermost thing open: Escape closes it and goes no further; with it
// closed, Escape is the panel's.
TEST(ConverterView, EscapeClosesTheUnitPickerBeforeThePanel)
{
    QuickViewHarness ui;
    ui.view.setResizeMode(QQuickView::SizeRootObjectToView);
    ui.view.resize(567, 220);
    ASSERT_TRUE(ui.load(QStringLiteral("converter/ConverterView")));
    const auto picking = [&] {
        return ui.view.rootObject()->property("converterState").value<QObject *>()->property("picking").toInt();
    };
    for (const char *unit : {"fromUnit", "toUnit"}) {
        ui.click(unit);
        ASSERT_NE(picking(), 0) << unit;
        EXPECT_TRUE(ui.escapeTaken()) << unit;
        EXPECT_EQ(picking(), 0) << unit;
        EXPECT_FALSE(ui.escapeTaken()) << unit;
    }
}

}
