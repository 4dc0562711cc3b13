/*
 * Answers the views' questions about how shared controls look, mostly by turning QML values into
 * the types of the chart and gesture helpers and passing their results back. Dot kinds go through
 * dotKind() and optional numbers through optionalNumber(), so odd input is settled there before a
 * helper sees it. The text measurements at the end lay out or outline the text in the given font.
 * One object serves every engine and keeps no state of its own between calls.
 */
#include "ControlLooks.h"

#include "DS.h"
#include "Lucide.h"
#include "design/Charts.h"
#include "design/ConfirmPillState.h"
#include "design/HexColor.h"
#include "design/HoverBus.h"
#include "design/MiniMonthGridModel.h"
#include "design/Motion.h"
#include "design/ScrubberGesture.h"
#include "design/TimeFieldModel.h"

#include <QPainterPath>
#include <QQmlEngine>

#include <algorithm>
#include <QTextLayout>
#include <cmath>

namespace {
std::optional<double> optionalNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Models hand the views int(StatusDot::Kind): the two must name the same dots.
static_assert(int(StatusDot::Kind::running) == ControlLooks::Running
              && int(StatusDot::Kind::waiting) == ControlLooks::Waiting
              && int(StatusDot::Kind::alert) == ControlLooks::Alert
              && int(StatusDot::Kind::idle) == ControlLooks::Idle);

// Maps case by case instead of casting, because QML can pass any int: 7, say, becomes idle rather
// than a value outside the enum.
StatusDot::Kind dotKind(int kind)
{
    switch (kind) {
    case ControlLooks::Running:
        return StatusDot::Kind::running;
    case ControlLooks::Waiting:
        return StatusDot::Kind::waiting;
    case ControlLooks::Alert:
        return StatusDot::Kind::alert;
    default:
        return StatusDot::Kind::idle;
    }
}
}

DSAnimation *ControlLooks::toggleSpring() const
{
    // Built on the first call and then shared by all toggles. The template arguments repeat 0.3
    // and 0.55 in thousandths, so change both pairs together.
    static DSAnimation spring(0.3, 0.55, &DS::springEase<300, 550>);
    return &spring;
}

double ControlLooks::barHeight(int index, double time, bool moving, double maxHeight) const
{
    // The level for this bar and moment is worked out first, then turned into a height for
    // maxHeight.
    return VisualizerBars::barHeight(VisualizerBars::level(index, time, moving), maxHeight);
}

QColor ControlLooks::dotColor(int kind)
{
    switch (dotKind(kind)) {
    case StatusDot::Kind::running:
        return DS::batteryGreen();
    case StatusDot::Kind::waiting:
        return DS::warningOrange();
    case StatusDot::Kind::alert:
        return DS::recordingRed();
    case StatusDot::Kind::idle:
        // Idle leaves the switch for the tertiary colour below, which unknown kinds also get,
        // since dotKind() makes them idle.
        break;
    }
    return DS::textTertiary();
}

QVariantMap ControlLooks::dotLook(int kind, double time, bool reduceMotion) const
{
    const auto look = StatusDot::look(dotKind(kind), time, reduceMotion);
    return {{QStringLiteral("color"), dotColor(kind)},
            {QStringLiteral("opacity"), look.opacity},
            {QStringLiteral("scale"), look.scale},
            {QStringLiteral("glowOpacity"), look.glowOpacity}};
}

bool ControlLooks::dotAnimates(int kind, bool reduceMotion) const
{
    return StatusDot::animates(dotKind(kind), reduceMotion);
}

double ControlLooks::bloomStrength(double time, bool isPlaying, bool reduceMotion, double intensity) const
{
    return BloomView::breathing(time, isPlaying, reduceMotion) * intensity;
}

QColor ControlLooks::gaugeColor(const QVariant &fraction) const
{
    switch (GaugeRing::load(optionalNumber(fraction))) {
    case GaugeRing::Load::none:
        return DS::textTertiary();
    case GaugeRing::Load::ok:
        return DS::Load::ok();
    case GaugeRing::Load::warn:
        return DS::Load::warn();
    case GaugeRing::Load::high:
        return DS::Load::high();
    }
    return DS::textTertiary();
}

QString ControlLooks::gaugeText(const QVariant &fraction) const
{
    return GaugeRing::valueText(optionalNumber(fraction));
}

double ControlLooks::gaugeRingFraction(const QVariant &fraction) const
{
    return GaugeRing::ringFraction(optionalNumber(fraction));
}

double ControlLooks::scrubberPosition(double value) const
{
    return ScrubberGesture::position(value);
}

double ControlLooks::iconButtonGlyphSize(double size) const
{
    // The cap takes over at a size of about 29.5: 24 gives 10.56, while 32 would give 14.08 and is
    // held at 13.
    return std::min(0.44 * size, 13.0);
}

QStringList ControlLooks::emptyStateGlyph(const QString &systemName) const
{
    if (systemName == QLatin1String("magnifyingglass"))
        return Lucide::search();
    if (systemName == QLatin1String("chart.pie"))
        return Lucide::pie();
    if (systemName == QLatin1String("wave.3.right"))
        return Lucide::bt();
    return Lucide::apps();
}

ControlLooks *ControlLooks::instance()
{
    static ControlLooks looks;
    return &looks;
}

ControlLooks *ControlLooks::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function's static, so an engine must not delete it; C++ ownership has to be
    // set before the engine receives it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

namespace {
// Lines and widest line of `text` wrapped at word boundaries within `width`.
std::pair<int, double> wrapped(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text this line takes, so it must be set before the next
        // createLine(). Word wrap does not split a long word, so the natural width can exceed the
        // width given.
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    return {lines, widest};
}
}

// Measures the drawn outlines, not the font's metrics, with U+2012 as the dash. A font that yields
// no outline for either text gives 0, which leaves the dash in place.
double ControlLooks::dashRaise(const QFont &font)
{
    QPainterPath digits;
    QPainterPath dash;
    digits.addText(0, 0, font, QStringLiteral("0123456789"));
    dash.addText(0, 0, font, QString(QChar(0x2012)));
    if (digits.isEmpty() || dash.isEmpty())
        return 0;
    // Path y grows downwards, so a positive result means up: with the dash's middle at -3 and the
    // digits' at -5, the dash rises by 2.
    return dash.boundingRect().center().y() - digits.boundingRect().center().y();
}

// Counts the lines at maxWidth, then bisects for the narrowest width that keeps that count. Empty
// text keeps maxWidth, and a negative maxWidth becomes 0.
double ControlLooks::balancedWidth(const QString &text, const QFont &font, double maxWidth)
{
    if (text.isEmpty() || maxWidth <= 0)
        return std::max(0.0, maxWidth);
    const auto [lines, widest] = wrapped(text, font, maxWidth);
    // Rounding up and adding 1 leaves slack so the text does not wrap at its own measured width:
    // 57.2 becomes 59.
    if (lines <= 1)
        return std::min(maxWidth, std::ceil(widest) + 1);
    // The narrowest width that still needs no more lines; lines only grow as the width shrinks.
    double low = 0, high = maxWidth;
    // Throughout, high is a width known to keep the line count and low is one taken to be too
    // narrow. Each round halves the gap, so a maxWidth of 200 needs nine layouts to get within
    // 0.5.
    while (high - low > 0.5) {
        const double mid = (low + high) / 2;
        if (wrapped(text, font, mid).first > lines)
            low = mid;
        else
            high = mid;
    }
    // Measures at high, not at the last mid, which may have needed an extra line. The widest line
    // there can be narrower than high, so the result closes up to the text.
    return std::min(maxWidth, std::ceil(wrapped(text, font, high).second) + 1);
}
