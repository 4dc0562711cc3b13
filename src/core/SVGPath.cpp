/*
 * Reads SVG path data and replays it as moves, lines and curves on a sink. run() takes one command
 * letter at a time, and runCommand reads its numbers through a Scanner while State carries the
 * pen, the subpath's start and the last control point from one command to the next. Arcs become
 * cubic curves in addArc. Drawing and checking share this reader and differ only in the sink.
 * Segments are sent as they are read, so those before a broken spot stay drawn.
 */
#include "SVGPath.h"

#include <QPainterPath>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace {

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// QPainterPath ignores non-finite points but warns about each; a huge exponent in the data
// is not worth a log line, so such points are dropped here quietly.
class PainterPathSink final : public SVGPathSink {
public:
    explicit PainterPathSink(QPainterPath &path) : m_path(path) {}
    void moveTo(QPointF p) override
    {
        if (finite(p))
            m_path.moveTo(p);
    }
    void lineTo(QPointF p) override
    {
        if (finite(p))
            m_path.lineTo(p);
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF end) override
    {
        // One bad point drops the whole curve, while the reader's pen still moves on to the
        // curve's end.
        if (finite(c1) && finite(c2) && finite(end))
            m_path.cubicTo(c1, c2, end);
    }
    void quadTo(QPointF c, QPointF end) override
    {
        if (finite(c) && finite(end))
            m_path.quadTo(c, end);
    }
    void close() override { m_path.closeSubpath(); }

private:
    QPainterPath &m_path;
};

// Decimal conversion independent of the process locale (Qt sets LC_NUMERIC from the user's).
double cLocaleToDouble(const QByteArray &text, bool *ok)
{
    // Made once, on first use, and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    // The conversion must use up the whole text: "1e" stops after the 1 and is refused. "1e999"
    // gives infinity yet counts as read; PainterPathSink and addArc deal with such values.
    const double value = strtod_l(text.constData(), &end, cLocale);
    *ok = !text.isEmpty() && end == text.constData() + text.size();
    return value;
}

// Narrower than QChar::isDigit, which also accepts digits of other scripts that strtod_l cannot
// read.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A cursor over the text. peek() and take() do not check the end themselves, so callers test
// atEnd() first.
class Scanner {
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_index >= m_text.size(); }
    QChar peek() const { return m_text.at(m_index); }
    QChar take() { return m_text.at(m_index++); }

    void skipSep()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c != u' ' && c != u',' && c != u'\n' && c != u'\t')
                return;
            ++m_index;
        }
    }

    // The next thing is a command letter or nothing at all.
    bool atCommandOrEnd()
    {
        skipSep();
        return atEnd() || isAsciiLetter(peek());
    }

    // Collects the characters of one number, then converts them. Numbers may touch: "10-5" gives
    // 10 and -5, and "1.5.5" gives 1.5 and 0.5, because a sign or a second dot starts the next
    // number.
    std::optional<double> number()
    {
        skipSep();
        QByteArray taken;
        if (!atEnd() && (peek() == u'+' || peek() == u'-')) {
            taken += char(take().unicode());
            if (atEnd())
                return fail();
        }
        bool sawDigit = false;
        bool sawDot = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (isAsciiDigit(c)) {
                sawDigit = true;
            } else if (c == u'.') {
                if (sawDot)
                    break;
                sawDot = true;
            } else if (c == u'e' || c == u'E') {
                // The exponent's sign is taken together with its letter, since a sign met by the
                // loop itself ends the number: "1e-5-2" gives 1e-5 and -2.
                taken += char(take().unicode());
                if (!atEnd() && (peek() == u'+' || peek() == u'-'))
                    taken += char(take().unicode());
                continue;
            } else {
                break;
            }
            taken += char(take().unicode());
        }
        if (!sawDigit)
            return fail();
        bool ok = false;
        const double value = cLocaleToDouble(taken, &ok);
        if (!ok)
            return fail();
        return value;
    }

    // Takes exactly one character, so flags may run into what follows: "A5 5 0 0110 20" has the
    // flags 0 and 1 and the end point 10, 20.
    std::optional<double> flag()
    {
        skipSep();
        if (!atEnd() && (peek() == u'0' || peek() == u'1'))
            return double(take().unicode() - u'0');
        return fail();
    }

    // Whether a number or flag was missing somewhere.
    bool failed() const { return m_failed; }

private:
    std::optional<double> fail()
    {
        // Stays set. run() may go on with later commands and draw them, but still reports false at
        // the end.
        m_failed = true;
        return std::nullopt;
    }

    // A reference, so the string must outlive the scanner.
    const QString &m_text;
    qsizetype m_index = 0;
    bool m_failed = false;
};

struct State {
    QPointF current;
    QPointF subpathStart;
    // Meaningful only while hasLastControl is set; lastCubic and lastQuadratic tell which kind of
    // curve left it.
    QPointF lastControl;
    bool hasLastControl = false;
    bool lastCubic = false;
    bool lastQuadratic = false;

    void setControl(QPointF p)
    {
        lastControl = p;
        hasLastControl = true;
    }

    void clearControl()
    {
        hasLastControl = false;
        lastCubic = false;
        lastQuadratic = false;
    }
};

// Reads `count` numbers into `out`; false when one is missing (those read stay consumed).
bool readNumbers(Scanner &scanner, double *out, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto n = scanner.number();
        if (!n)
            return false;
        out[i] = *n;
    }
    return true;
}

void runCommand(QChar letter, Scanner &scanner, State &s, SVGPathSink &sink)
{
    const bool relative = letter.isLower();
    const char command = char(letter.toUpper().unicode());
    if (command == 'Z') {
        sink.close();
        // The next relative command counts from the subpath's start: "M10 10 h5 z l1 0" ends at
        // 11, 10.
        s.current = s.subpathStart;
        s.clearControl();
        return;
    }
    int arity = 0;
    switch (command) {
    case 'M':
    case 'L':
    case 'T':
        arity = 2;
        break;
    case 'H':
    case 'V':
        arity = 1;
        break;
    case 'C':
        arity = 6;
        break;
    case 'S':
    case 'Q':
        arity = 4;
        break;
    case 'A':
        arity = 7;
        break;
    default:
        return; // any other letter is taken and ignored
    }

    // Forgets a control point the new command may not mirror. C and S keep lastCubic, and Q and T
    // keep lastQuadratic, so that smooth curves can be chained.
    switch (command) {
    case 'M':
    case 'L':
    case 'H':
    case 'V':
    case 'A':
        s.clearControl();
        break;
    case 'C':
    case 'S':
        s.lastQuadratic = false;
        break;
    case 'Q':
    case 'T':
        s.lastCubic = false;
        break;
    }

    for (bool first = true;; first = false) {
        // One letter serves several sets of numbers, so "L1 1 2 2" draws two lines. The first
        // round of M skips this test, which makes an M without coordinates count as a missing
        // number.
        if ((!first || command != 'M') && scanner.atCommandOrEnd())
            return;
        double a[7];
        if (command == 'A') {
            if (!readNumbers(scanner, a, 3))
                return;
            for (int i = 3; i < 5; ++i) {
                const auto f = scanner.flag();
                if (!f)
                    return;
                a[i] = *f;
            }
            if (!readNumbers(scanner, a + 5, 2))
                return;
        } else if (!readNumbers(scanner, a, arity)) {
            return;
        }
        // Taken anew each round, so relative sets add up: "l1 1 1 1" from 0, 0 ends at 2, 2.
        const QPointF origin = relative ? s.current : QPointF();
        auto pt = [&](int i) { return QPointF(a[i], a[i + 1]) + origin; };

        switch (command) {
        case 'M':
            if (first) {
                s.current = pt(0);
                s.subpathStart = s.current;
                sink.moveTo(s.current);
            } else {
                // Further pairs after M are lines. subpathStart stays at the first pair, where Z
                // returns to.
                s.current = pt(0);
                sink.lineTo(s.current);
            }
            break;
        case 'L':
            s.current = pt(0);
            sink.lineTo(s.current);
            break;
        case 'H':
            s.current.setX(a[0] + origin.x());
            sink.lineTo(s.current);
            break;
        case 'V':
            s.current.setY(a[0] + origin.y());
            sink.lineTo(s.current);
            break;
        case 'C': {
            const QPointF c2 = pt(2), end = pt(4);
            sink.cubicTo(pt(0), c2, end);
            s.current = end;
            s.setControl(c2);
            s.lastCubic = true;
            break;
        }
        case 'S': {
            // Mirrors the last control point through the pen: control 2, 4 with the pen at 5, 4
            // gives 8, 4. Without a cubic before it, the pen itself serves.
            const QPointF c1 = s.hasLastControl && s.lastCubic ? 2 * s.current - s.lastControl : s.current;
            const QPointF c2 = pt(0), end = pt(2);
            sink.cubicTo(c1, c2, end);
            s.current = end;
            s.setControl(c2);
            s.lastCubic = true;
            break;
        }
        case 'Q': {
            const QPointF c = pt(0), end = pt(2);
            sink.quadTo(c, end);
            s.current = end;
            s.setControl(c);
            s.lastQuadratic = true;
            break;
        }
        case 'T': {
            const QPointF c = s.hasLastControl && s.lastQuadratic ? 2 * s.current - s.lastControl : s.current;
            const QPointF end = pt(0);
            sink.quadTo(c, end);
            s.current = end;
            // The computed control point is kept for the next T: after "Q5 10 10 0 T20 0" it is
            // 15, -10, and another T would start from 25, 10.
            s.setControl(c);
            s.lastQuadratic = true;
            break;
        }
        case 'A': {
            const QPointF end = pt(5);
            SVGPath::addArc(sink, s.current, end, a[0], a[1], a[2], a[3] == 1, a[4] == 1);
            s.current = end;
            break;
        }
        }
    }
}

// The unsigned angle between two vectors, from 0 to π; addArc adds the sign. A zero-length vector
// gives 0.
double vectorAngle(double ux, double uy, double vx, double vy)
{
    const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    double cosine = lengths == 0 ? 1.0 : (ux * vx + uy * vy) / lengths;
    // Rounding can push the cosine just outside -1 to 1, where acos returns NaN. The negated test
    // holds for NaN as well as for values below -1.
    if (!(cosine >= -1.0)) // also catches NaN
        cosine = std::isnan(cosine) ? 1.0 : -1.0;
    cosine = std::min(cosine, 1.0);
    return std::acos(cosine);
}

// True when the whole text was read without a missing number.
bool run(const QString &data, SVGPathSink &sink)
{
    Scanner scanner(data);
    State state;
    for (;;) {
        scanner.skipSep();
        if (scanner.atEnd())
            return !scanner.failed();
        // Anything but a letter here, such as a number before the first command, ends the reading.
        if (!isAsciiLetter(scanner.peek()))
            return false;
        runCommand(scanner.take(), scanner, state, sink);
    }
}

class NullSink final : public SVGPathSink {
public:
    void moveTo(QPointF) override {}
    void lineTo(QPointF) override {}
    void cubicTo(QPointF, QPointF, QPointF) override {}
    void quadTo(QPointF, QPointF) override {}
    void close() override {}
};

} // namespace

void SVGPath::parse(const QString &data, SVGPathSink &sink)
{
    run(data, sink);
}

bool SVGPath::readsToEnd(const QString &data)
{
    // Takes the calls and draws nothing, so the answer comes from the same reading that parse()
    // does.
    NullSink sink;
    return run(data, sink);
}

void SVGPath::parse(const QString &data, QPainterPath &path)
{
    PainterPathSink sink(path);
    parse(data, sink);
}

// Computes the ellipse's centre, start angle and sweep from the two end points, then sends cubic
// pieces. `from` is never sent, so the sink must already stand there.
void SVGPath::addArc(SVGPathSink &sink, QPointF from, QPointF to, double rx, double ry, double rotationDeg,
                     bool largeArc, bool sweep)
{
    // Also keeps the divisions by rx and ry below away from zero.
    if (rx == 0 || ry == 0) {
        sink.lineTo(to);
        return;
    }
    if (from.x() == to.x() && from.y() == to.y())
        return;
    // Radii or an end point beyond double range leave no ellipse to speak of; draw the chord.
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rotationDeg) || !finite(from) || !finite(to)) {
        sink.lineTo(to);
        return;
    }

    const double phi = rotationDeg * M_PI / 180.0;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    // Half the chord, turned into the ellipse's own axes. With the chord's middle as origin, the
    // arc runs from x1, y1 to -x1, -y1.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // The radii are too short to span the chord and grow by the same factor until they just do.
    // From 0, 0 to 10, 0 with radius 3, lambda is 25/9, the factor 5/3 and the radius 5.
    if (lambda > 1) {
        rx = std::abs(rx) * std::sqrt(lambda);
        ry = std::abs(ry) * std::sqrt(lambda);
    } else {
        rx = std::abs(rx);
        ry = std::abs(ry);
    }

    const double rx2 = rx * rx, ry2 = ry * ry;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    double c = 0;
    if (den != 0) {
        // Rounding can leave a tiny negative value when the ellipse only just fits; the square
        // root needs at least 0.
        c = std::sqrt(std::max(rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1, 0.0) / den);
        // Two ellipses fit the end points, and the sign picks one centre. From 0, 0 to 10, 10 with
        // radius 10, c is 1: differing flags put the centre at 0, 10, equal ones at 10, 0.
        if (largeArc == sweep)
            c = -c;
    }
    const double cx1 = c * rx * y1 / ry;
    const double cy1 = -c * ry * x1 / rx;
    const double cx = (from.x() + to.x()) / 2 + cosPhi * cx1 - sinPhi * cy1;
    const double cy = (from.y() + to.y()) / 2 + sinPhi * cx1 + cosPhi * cy1;

    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    double theta = vectorAngle(1, 0, ux, uy);
    if (uy < 0)
        theta = -theta;
    double delta = vectorAngle(ux, uy, vx, vy);
    // The sign of the cross product gives the direction of the shorter way round.
    if (ux * vy < uy * vx)
        delta = -delta;
    // A full turn is added or taken off when that direction disagrees with the sweep flag: -π/2
    // with sweep set becomes 3π/2.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;
    // Finite radii can still overflow once squared, as 1e200 does. This must come before the
    // conversion to int below, which is undefined for such values.
    if (!std::isfinite(delta) || !std::isfinite(theta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        sink.lineTo(to);
        return;
    }

    // |delta| < 2π here, so at most four pieces.
    const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2))));
    // A sweep of 5 radians takes four steps of 1.25. The minimum of one piece rules out a division
    // by zero.
    const double step = delta / pieces;
    // Handle length for a cubic that follows an arc of this angle, about 0.552 for a quarter turn.
    // It takes the sign of step, so backward arcs need no special case.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double a) {
        return QPointF(cx + cosPhi * rx * std::cos(a) - sinPhi * ry * std::sin(a),
                       cy + sinPhi * rx * std::cos(a) + cosPhi * ry * std::sin(a));
    };
    // The tangent of point() at the same angle; the handles lie along it, which keeps neighbouring
    // pieces smooth.
    auto derivative = [&](double a) {
        return QPointF(-cosPhi * rx * std::sin(a) - sinPhi * ry * std::cos(a),
                       -sinPhi * rx * std::sin(a) + cosPhi * ry * std::cos(a));
    };
    for (int i = 0; i < pieces; ++i) {
        const double a0 = theta + i * step, a1 = a0 + step;
        // The last point is computed rather than copied from `to`, so it may differ by rounding.
        // runCommand moves its pen to the exact end, and the difference does not carry into later
        // commands.
        sink.cubicTo(point(a0) + t * derivative(a0), point(a1) - t * derivative(a1), point(a1));
    }
}

// The path's current position must already be `from`, because the curves are appended there.
void SVGPath::addArc(QPainterPath &path, QPointF from, QPointF to, double rx, double ry, double rotationDeg,
                     bool largeArc, bool sweep)
{
    PainterPathSink sink(path);
    addArc(sink, from, to, rx, ry, rotationDeg, largeArc, sweep);
}
