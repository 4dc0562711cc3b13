/*
 * Pins the values the interface is drawn with: the accent colour of a tab, the colour tokens, the
 * animation durations and curves, and font sizes in points. Fixed tokens are compared with literal
 * numbers, while curves are checked against maths done here: a Bézier solver for the plain easings
 * and the overshoot formula for the spring. The spring is checked first as a function of seconds,
 * then as an easing curve over progress 0 to 1.
 */
#include "DS.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>

#include <cmath>

namespace {
const QColor album(12, 200, 99);
}

TEST(DS, PanelAccentOfEveryTab)
{
    struct Row {
        NotchTab tab;
        QColor accent; // invalid: the album rule
    };
    const Row table[] = {
        {NotchTab::Dashboard, {}},
        {NotchTab::NowPlaying, {}},
        {NotchTab::Calendar, DS::Accent::plan()},
        {NotchTab::DayProgress, DS::Accent::plan()},
        {NotchTab::Todo, DS::Accent::developer()},
        {NotchTab::Notes, DS::Accent::plan()},
        {NotchTab::Pomodoro, DS::Accent::timer()},
        {NotchTab::AICoding, DS::Accent::developer()},
        {NotchTab::CodeHosting, DS::Accent::codeHost()},
        {NotchTab::System, DS::Accent::glances()},
        {NotchTab::Bluetooth, DS::Accent::glances()},
        {NotchTab::ScreenTime, DS::Accent::timer()},
        {NotchTab::Audio, DS::Accent::coral()},
        {NotchTab::Battery, DS::Accent::glances()},
        {NotchTab::Toggles, DS::Accent::coral()},
        {NotchTab::Shelf, DS::Accent::shelf()},
        {NotchTab::Clipboard, DS::Accent::clipboard()},
        {NotchTab::Launcher, DS::Accent::clipboard()},
        {NotchTab::Translation, DS::Accent::translation()},
        {NotchTab::QuickAI, DS::Accent::translation()},
        {NotchTab::ColorPicker, DS::Accent::plan()},
        {NotchTab::Converter, DS::Accent::glances()},
        {NotchTab::WorldClocks, DS::Accent::plan()},
        {NotchTab::Settings, DS::Accent::coral()},
    };
    // Guards the table itself: a tab listed twice would fail here.
    QSet<NotchTab> pinned;
    for (const Row &row : table) {
        EXPECT_FALSE(pinned.contains(row.tab));
        pinned.insert(row.tab);
        const std::string name = Tabs::moduleLabel(row.tab).toStdString();
        // A row without a colour follows the album: the album colour when the flag is true, coral
        // when it is false. For the other rows the flag must make no difference.
        if (!row.accent.isValid()) {
            EXPECT_EQ(DS::panelAccent(row.tab, true, album), album) << name;
            EXPECT_EQ(DS::panelAccent(row.tab, false, album), DS::Accent::coral()) << name;
        } else {
            EXPECT_EQ(DS::panelAccent(row.tab, true, album), row.accent) << name;
            EXPECT_EQ(DS::panelAccent(row.tab, false, album), row.accent) << name;
        }
    }
    // A tab added later is held to the palette, not to a row here.
    const QList<QColor> palette = {DS::Accent::coral(), DS::Accent::timer(),       DS::Accent::developer(),
                                   DS::Accent::plan(),  DS::Accent::glances(),     DS::Accent::clipboard(),
                                   DS::Accent::shelf(), DS::Accent::translation(), DS::Accent::codeHost()};
    // The flag is false here, since with true an album tab would return the album colour, which is
    // no palette entry.
    for (NotchTab tab : Tabs::allCases())
        EXPECT_TRUE(palette.contains(DS::panelAccent(tab, false, album))) << Tabs::moduleLabel(tab).toStdString();
}

TEST(DS, PanelAccentFromViewsTakesIntsAndToleratesStrayOnes)
{
    const DS &ds = *DS::instance();
    EXPECT_EQ(ds.panelAccent(int(NotchTab::NowPlaying), true, album), album);
    EXPECT_EQ(ds.panelAccent(int(NotchTab::Shelf), true, album), DS::Accent::shelf());
    // Numbers that name no tab, below the range or equal to the tab count, fall back to coral even
    // with the flag set.
    EXPECT_EQ(ds.panelAccent(-1, true, album), DS::Accent::coral());
    EXPECT_EQ(ds.panelAccent(int(Tabs::allCases().size()), true, album), DS::Accent::coral());
}

TEST(DS, ColourTokens)
{
    EXPECT_EQ(DS::Load::ok(), DS::Accent::developer());
    EXPECT_EQ(DS::Depth::l1Fill(), QColor::fromRgbF(1, 1, 1, 0.045f));
    // QColor keeps 16 bits a channel, so 0.55 comes back rounded by up to about 1e-5; the
    // tolerance covers that.
    EXPECT_NEAR(DS::textSecondary().alphaF(), 0.55, 1e-4);
    // rgb() has alpha in its top byte; the mask leaves the 24 colour bits.
    EXPECT_EQ(DS::textPrimary().rgb() & 0xffffff, 0xffffffu);
    EXPECT_EQ(DS::Depth::popover().alphaF(), 1.0);
    EXPECT_NEAR(DS::Depth::popover().blueF(), 0.10, 1e-4);
    EXPECT_EQ(DS::Accent::coral(), QColor(232, 120, 84));
    EXPECT_NEAR(DS::recordingRed().greenF(), 0.231, 1e-4);
    EXPECT_EQ(&DS::Accent::plan(), &DS::Accent::plan()); // built once
}

TEST(DS, PlainAnimations)
{
    EXPECT_EQ(DS::micro().duration(), 160);
    EXPECT_EQ(DS::moduleSwitch().duration(), 180);
    EXPECT_EQ(DS::Accent::crossfade().duration(), 700);
    EXPECT_EQ(DS::reducedOpen().duration(), 120);
    EXPECT_FALSE(DS::micro().isSpring());
    // The standard ease-out and ease-in-out Béziers, solved here by bisection.
    auto bezier = [](double x1, double y1, double x2, double y2, double x) {
        // One coordinate of a cubic Bézier whose ends are fixed at 0 and 1, with a and b as its
        // two control values.
        auto at = [](double a, double b, double t) {
            return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
        };
        // Finds the t whose x coordinate is the one asked for, then returns y at that t. Halving
        // works because x only rises with t while x1 and x2 lie within 0 to 1. For (0.42, 0, 0.58,
        // 1) and x = 0.5, t is 0.5 and so is y.
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i)
            (at(x1, x2, (lo + hi) / 2) < x ? lo : hi) = (lo + hi) / 2;
        return at(y1, y2, lo);
    };
    for (double x : {0.1, 0.3, 0.5, 0.8}) {
        EXPECT_NEAR(DS::micro().easing().valueForProgress(x), bezier(0, 0, 0.58, 1, x), 1e-3);
        EXPECT_NEAR(DS::moduleSwitch().easing().valueForProgress(x), bezier(0, 0, 0.58, 1, x), 1e-3);
        EXPECT_NEAR(DS::Accent::crossfade().easing().valueForProgress(x), bezier(0.42, 0, 0.58, 1, x), 1e-3);
    }
    EXPECT_EQ(DS::Accent::crossfade().easing().valueForProgress(1), 1);
}

// The spring is the damped harmonic step response: it starts at rest at 0 and settles on 1; a
// damping fraction under 1 overshoots, 1 or more never does; a shorter response is faster.
TEST(DS, SpringEasing)
{
    for (double damping : {0.5, 0.9, 0.96, 1.0, 1.5}) {
        const double settle = DS::springSettleTime(0.4, damping);
        EXPECT_EQ(DS::springValue(0.4, damping, 0), 0);
        // A spring that set off faster than about 1 per second would already be beyond 1e-3 after
        // this millisecond.
        EXPECT_NEAR(DS::springValue(0.4, damping, 0.001), 0, 1e-3); // starts at rest
        EXPECT_NEAR(DS::springValue(0.4, damping, settle), 1, 1e-3);
        // Ten milliseconds earlier the spring is still more than 1e-3 off, so the settle time
        // cannot be padded.
        EXPECT_GT(std::abs(1 - DS::springValue(0.4, damping, settle - 0.01)), 1e-3);
        double peak = 0;
        for (double t = 0; t < 3; t += 0.002)
            peak = std::max(peak, DS::springValue(0.4, damping, t));
        // The comparison has no tolerance because a damping of 0.96 overshoots by only about 2e-5.
        if (damping < 1)
            EXPECT_GT(peak, 1.0) << damping;
        else
            EXPECT_LE(peak, 1.0) << damping;
    }
    // Lightly damped: overshoot e^(-πζ/√(1-ζ²)).
    double peak = 0;
    for (double t = 0; t < 2; t += 0.0005)
        peak = std::max(peak, DS::springValue(0.4, 0.5, t));
    // For ζ = 0.5 the exponent is -1.571 / 0.866 = -1.814, so the peak is about 1.163. The finer
    // time step above keeps the sampled peak within 1e-4 of it.
    EXPECT_NEAR(peak - 1, std::exp(-M_PI * 0.5 / std::sqrt(0.75)), 1e-4);

    const DSAnimation &open = DS::openSpring();
    const DSAnimation &tab = DS::tabSpring();
    EXPECT_TRUE(open.isSpring());
    EXPECT_EQ(open.response(), 0.4);
    EXPECT_EQ(open.dampingFraction(), 0.96);
    EXPECT_EQ(tab.response(), 0.3);
    EXPECT_EQ(tab.dampingFraction(), 0.9);
    EXPECT_LT(tab.duration(), open.duration());
    // The duration is the settle time in whole milliseconds, so changing response or damping
    // changes the duration too.
    EXPECT_EQ(open.duration(), std::lround(DS::springSettleTime(0.4, 0.96) * 1000));
    EXPECT_GT(open.duration(), 400);
    EXPECT_LT(open.duration(), 600);
    for (const DSAnimation *a : {&open, &tab}) {
        const QEasingCurve curve = a->easing();
        EXPECT_EQ(curve.valueForProgress(0), 0);
        // The end must be exactly 1, although the spring itself may still be up to 1e-3 away at
        // its settle time.
        EXPECT_EQ(curve.valueForProgress(1), 1);
        // Progress is a share of the duration: for a 500 ms spring, 0.25 would mean 0.125 s.
        const double t = 0.25 * a->duration() / 1000.0;
        EXPECT_NEAR(curve.valueForProgress(0.25), DS::springValue(a->response(), a->dampingFraction(), t), 2e-3);
    }
}

TEST(DS, FontSizesArePixelsTurnedIntoPoints)
{
    // The offscreen screen has 96 logical DPI: 12 px is 9 pt, fractions are kept.
    EXPECT_DOUBLE_EQ(DS::pt(12), 9);
    // A point is 1/72 inch, so the factor is 72 / 96 = 0.75, and 12.5 × 0.75 = 9.375.
    EXPECT_DOUBLE_EQ(DS::pt(12.5), 9.375);
    EXPECT_FALSE(DS::fontFamily().isEmpty());
}
