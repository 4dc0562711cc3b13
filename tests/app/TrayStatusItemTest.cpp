#include "TrayLook.h"
#include "TrayStatusItem.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

// The icon is drawn from path data; check the picture's parts on the 24-unit grid at 48 px.
TEST(TrayStatusItem, IconIsAFrameWithItsTopThirdFilledInTheInkGiven)
{
    for (const QColor ink : {QColor(Qt::white), QColor(0x2e, 0x34, 0x36)}) {
        const QImage image = TrayStatusItem::icon(ink).pixmap(48, 48).toImage();
        ASSERT_EQ(image.size(), QSize(48, 48));
        if (qEnvironmentVariableIsSet("HALYN_SAVE_ICON"))
            image.save(qEnvironmentVariable("HALYN_SAVE_ICON"));
        auto alphaAt = [&](double x, double y) { return qAlpha(image.pixel(int(x * 2), int(y * 2))); };
        EXPECT_GT(alphaAt(12, 7.5), 200) << "top third filled";
        EXPECT_GT(alphaAt(3, 12), 200) << "left edge of the frame";
        EXPECT_GT(alphaAt(12, 21), 200) << "bottom edge of the frame";
        EXPECT_EQ(alphaAt(12, 15), 0) << "the lower inside stays empty";
        EXPECT_EQ(alphaAt(0.5, 0.5), 0) << "nothing outside the frame";
        EXPECT_EQ(QColor(image.pixel(24, 15)).rgb(), ink.rgb()) << "drawn in the ink";
    }
}

// A white-only icon vanished on a light panel and the menu stayed light beside a dark desktop.
TEST(TrayLook, IconAndMenuFollowThePanelAndTheDesktop)
{
    using TrayLook::Tone;
    struct Case {
        const char *desktop, *scheme, *theme;
        Tone menu, panel;
    };
    const Case cases[] = {
        // GNOME Shell's bar is dark even when its windows are light.
        {"GNOME", "default", "Adwaita", Tone::Light, Tone::Dark},
        {"ubuntu:GNOME", "prefer-dark", "Yaru", Tone::Dark, Tone::Dark},
        // Flashback's panel is drawn in the GTK theme.
        {"GNOME-Flashback:GNOME", "default", "Adwaita", Tone::Light, Tone::Light},
        {"XFCE", "", "Greybird", Tone::Light, Tone::Light},
        {"XFCE", "", "Adwaita-dark", Tone::Dark, Tone::Dark},
        {"MATE", "default", "Arc-Dark", Tone::Dark, Tone::Dark},
        // The scheme, where the desktop sets one, rules over the theme's name.
        {"KDE", "prefer-light", "Breeze-Dark", Tone::Light, Tone::Light},
        {"LXDE", "prefer-dark", "Clearlooks", Tone::Dark, Tone::Dark},
        // Nothing known: a light desktop.
        {"", "", "", Tone::Light, Tone::Light},
    };
    for (const Case &c : cases) {
        const TrayLook::Desktop desktop{QString::fromLatin1(c.desktop), QString::fromLatin1(c.scheme),
                                        QString::fromLatin1(c.theme)};
        SCOPED_TRACE(std::string(c.desktop) + " / " + c.scheme + " / " + c.theme);
        EXPECT_EQ(TrayLook::desktopTone(desktop), c.menu);
        EXPECT_EQ(TrayLook::panelTone(desktop), c.panel);
    }
    // The ink reads on the panel it stands on.
    const auto contrast = [](const QColor &a, const QColor &b) { return std::abs(a.lightness() - b.lightness()); };
    EXPECT_GT(contrast(TrayLook::iconInk(Tone::Light), QColor(0xf6, 0xf5, 0xf4)), 150);
    EXPECT_GT(contrast(TrayLook::iconInk(Tone::Dark), QColor(Qt::black)), 150);
}
