#include "TrayStatusItem.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

// The icon is drawn from path data; check the picture's parts on the 24-unit grid at 48 px.
TEST(TrayStatusItem, IconIsAFrameWithItsTopThirdFilled)
{
    const QImage image = TrayStatusItem::icon().pixmap(48, 48).toImage();
    ASSERT_EQ(image.size(), QSize(48, 48));
    if (qEnvironmentVariableIsSet("HALYN_SAVE_ICON"))
        image.save(qEnvironmentVariable("HALYN_SAVE_ICON"));
    auto alphaAt = [&](double x, double y) { return qAlpha(image.pixel(int(x * 2), int(y * 2))); };
    EXPECT_GT(alphaAt(12, 7.5), 200) << "top third filled";
    EXPECT_GT(alphaAt(3, 12), 200) << "left edge of the frame";
    EXPECT_GT(alphaAt(12, 21), 200) << "bottom edge of the frame";
    EXPECT_EQ(alphaAt(12, 15), 0) << "the lower inside stays empty";
    EXPECT_EQ(alphaAt(0.5, 0.5), 0) << "nothing outside the frame";
}
