/*
 * Builds colour and animation constants as function-local statics and does the spring arithmetic
 * behind the animations. A spring's duration comes from springSettleTime, which samples
 * springValue; the easing curve then calls springEase, which maps progress back to seconds over
 * that same span through springEaseValue. Plain curves skip this and carry a fixed duration. One
 * DS object exposes the constants to QML, and only its reduce-motion flag changes after
 * construction.
 */
#include "DS.h"

#include "TabTable.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

#include <cmath>

namespace {
QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor rgb255(int r, int g, int b)
{
    return QColor(r, g, b);
}

QColor rgbF(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}
}

// The static sits inside the function, so nothing depends on initialisation order across files,
// and the returned reference stays valid until static destruction.
#define HALYN_TOKEN(function, value)                                                                                   \
    const QColor &function()                                                                                           \
    {                                                                                                                  \
        static const QColor color = value;                                                                             \
        return color;                                                                                                  \
    }

HALYN_TOKEN(DS::Depth::l1Fill, white(0.045))
HALYN_TOKEN(DS::Depth::l1Rim, white(0.08))
HALYN_TOKEN(DS::Depth::l2Fill, white(0.085))
HALYN_TOKEN(DS::Depth::l2Rim, white(0.15))
HALYN_TOKEN(DS::Depth::hoverFill, white(0.06))
HALYN_TOKEN(DS::Depth::rimTop, white(0.18))
HALYN_TOKEN(DS::Depth::rimBottom, white(0.04))
HALYN_TOKEN(DS::Depth::sweepBand, white(0.07))
HALYN_TOKEN(DS::Depth::popover, rgbF(0.07, 0.08, 0.10))
HALYN_TOKEN(DS::textPrimary, white(0.96))
HALYN_TOKEN(DS::textSecondary, white(0.55))
HALYN_TOKEN(DS::textTertiary, white(0.32))
HALYN_TOKEN(DS::hairline, white(0.1))
HALYN_TOKEN(DS::fill, white(0.07))
HALYN_TOKEN(DS::batteryGreen, rgbF(0.30, 0.85, 0.39))
HALYN_TOKEN(DS::warningOrange, rgbF(1.0, 0.584, 0.0))
HALYN_TOKEN(DS::recordingRed, rgbF(1.0, 0.231, 0.188))
HALYN_TOKEN(DS::Load::ok, rgb255(77, 217, 150))
HALYN_TOKEN(DS::Load::warn, rgb255(255, 184, 77))
HALYN_TOKEN(DS::Load::high, rgb255(255, 105, 97))
HALYN_TOKEN(DS::Accent::coral, rgb255(232, 120, 84))
HALYN_TOKEN(DS::Accent::timer, rgb255(255, 159, 67))
HALYN_TOKEN(DS::Accent::developer, rgb255(77, 217, 150))
HALYN_TOKEN(DS::Accent::plan, rgb255(94, 160, 255))
HALYN_TOKEN(DS::Accent::glances, rgb255(120, 170, 235))
HALYN_TOKEN(DS::Accent::clipboard, rgb255(150, 165, 205))
HALYN_TOKEN(DS::Accent::shelf, rgb255(230, 176, 100))
HALYN_TOKEN(DS::Accent::translation, rgb255(180, 130, 235))
HALYN_TOKEN(DS::Accent::codeHost, rgb255(200, 205, 215))
#undef HALYN_TOKEN

DSAnimation::DSAnimation(double response, double dampingFraction, QEasingCurve::EasingFunction curve)
    : m_response(response),
      m_damping(dampingFraction),
      m_duration(int(std::lround(DS::springSettleTime(response, dampingFraction) * 1000)))
{
    // QEasingCurve stores a bare function pointer that cannot carry the spring's parameters, so
    // they are compiled into the function as template arguments.
    m_easing.setCustomType(curve);
}

// m_response keeps its default 0 here, which is what makes isSpring() false. Seconds become
// rounded milliseconds: 0.16 gives 160.
DSAnimation::DSAnimation(const QEasingCurve &curve, double seconds)
    : m_duration(int(std::lround(seconds * 1000))), m_easing(curve)
{}

QEasingCurve DSAnimation::easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Two control points, then the end point; the segment starts at (0, 0) implicitly, and the
    // curve must end at (1, 1).
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve DSAnimation::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

const DSAnimation &DS::openSpring()
{
    // The template arguments repeat the parameters in thousandths: 400 for 0.4 and 960 for 0.96.
    // If they differed, the duration would belong to another spring than the curve.
    static const DSAnimation animation(0.4, 0.96, &DS::springEase<400, 960>);
    return animation;
}

const DSAnimation &DS::tabSpring()
{
    static const DSAnimation animation(0.3, 0.9, &DS::springEase<300, 900>);
    return animation;
}

const DSAnimation &DS::pressRelease()
{
    static const DSAnimation animation(0.44, 1.0, &DS::springEase<440, 1000>);
    return animation;
}

const DSAnimation &DS::micro()
{
    static const DSAnimation animation(DSAnimation::easeOut(), 0.16);
    return animation;
}

const DSAnimation &DS::moduleSwitch()
{
    static const DSAnimation animation(DSAnimation::easeOut(), 0.18);
    return animation;
}

const DSAnimation &DS::reducedOpen()
{
    static const DSAnimation animation(DSAnimation::easeOut(), 0.12);
    return animation;
}

const DSAnimation &DS::Accent::crossfade()
{
    static const DSAnimation animation(DSAnimation::easeInOut(), 0.7);
    return animation;
}

QColor DS::panelAccent(NotchTab tab, bool hasMusic, const QColor &albumAccent)
{
    const TabRow &row = Tabs::row(tab);
    return row.accentFollowsMusic && hasMusic ? albumAccent : row.accent();
}

QColor DS::panelAccent(int tab, bool hasMusic, const QColor &albumAccent) const
{
    // The cast below is only reached for an index within the tab table; any other int, such as -1,
    // gives coral.
    if (tab < 0 || tab >= Tabs::allCases().size())
        return Accent::coral();
    return panelAccent(NotchTab(tab), hasMusic, albumAccent);
}

double DS::springValue(double response, double dampingFraction, double t)
{
    if (t <= 0)
        return 0;
    const double omega = 2 * M_PI / response;
    const double zeta = dampingFraction;
    // Below 1 the spring oscillates and can overshoot. Exactly 1 needs its own formula, because
    // omegaD and r2 - r1 would both be 0 and the other two would divide by zero.
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return 1 - (1 + omega * t) * std::exp(-omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double DS::springSettleTime(double response, double dampingFraction)
{
    // Walk back from a generous horizon to the last moment outside the tolerance.
    constexpr double step = 0.001;
    // The damping is held between 0.05 and 1, so the horizon stays finite: response 0.4 with
    // damping 0.96 starts at 20 * 0.4 / 0.96, about 8.3 s.
    const double horizon = 20 * response / std::max(0.05, std::min(dampingFraction, 1.0));
    for (double t = horizon; t > 0; t -= step) {
        // Searching backwards matters: an under-damped spring passes through the tolerance band on
        // its way to an overshoot, so a forward search could stop too early.
        if (std::abs(1 - springValue(response, dampingFraction, t)) > 0.001)
            return t + step;
    }
    return step;
}

qreal DS::springEaseValue(double response, double dampingFraction, double settle, qreal progress)
{
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    // Scaled so that the curve ends exactly on its target.
    return springValue(response, dampingFraction, progress * settle) / springValue(response, dampingFraction, settle);
}

double DS::pt(double pixels)
{
    // Qt turns points into pixels with the primary screen's rounded logical DPI.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // At 96 dpi 16 pixels become 12 points; at 120 dpi, 9.6. No screen, or a zero dpi, counts as
    // 96.
    const double dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96.0;
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QString DS::fontFamily()
{
    // Looked up once; a font installed later goes unnoticed until the next start.
    static const QString family = [] {
        const QString inter = QStringLiteral("Inter");
        if (QFontDatabase::families().contains(inter))
            return inter;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

DS::DS() : m_depth(new DSDepth(this)), m_load(new DSLoad(this)), m_accent(new DSAccent(this)) {}

void DS::setReduceMotion(bool on)
{
    if (m_reduceMotion == on)
        return;
    m_reduceMotion = on;
    Q_EMIT reduceMotionChanged();
}

DS *DS::instance()
{
    static DS *ds = new DS;
    return ds;
}

DS *DS::create(QQmlEngine *, QJSEngine *)
{
    DS *ds = instance();
    // The object is shared by every caller of instance(), so an engine going away must not delete
    // it.
    QQmlEngine::setObjectOwnership(ds, QQmlEngine::CppOwnership);
    return ds;
}
