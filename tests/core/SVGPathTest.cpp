#include "Lucide.h"
#include "NotchTab.h"
#include "SVGPath.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <random>

namespace {
struct Op {
    char kind; // M L C Q Z
    QList<QPointF> points;
};

class Recorder final : public SVGPathSink {
public:
    QList<Op> ops;
    void moveTo(QPointF p) override { ops.append(Op{'M', {p}}); }
    void lineTo(QPointF p) override { ops.append(Op{'L', {p}}); }
    void cubicTo(QPointF c1, QPointF c2, QPointF e) override { ops.append(Op{'C', {c1, c2, e}}); }
    void quadTo(QPointF c, QPointF e) override { ops.append(Op{'Q', {c, e}}); }
    void close() override { ops.append(Op{'Z', {}}); }
};

QList<Op> record(const QString &data)
{
    Recorder r;
    SVGPath::parse(data, r);
    return r.ops;
}

std::string describe(const QList<Op> &ops)
{
    std::string out;
    for (const Op &op : ops) {
        out += op.kind;
        for (QPointF p : op.points)
            out += " " + std::to_string(p.x()) + "," + std::to_string(p.y());
        out += "; ";
    }
    return out;
}

bool near(QPointF a, QPointF b, double eps = 1e-9)
{
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps;
}

bool same(const QList<Op> &a, const QList<Op> &b, double eps = 1e-9)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].points.size() != b[i].points.size())
            return false;
        for (qsizetype j = 0; j < a[i].points.size(); ++j) {
            if (!near(a[i].points[j], b[i].points[j], eps))
                return false;
        }
    }
    return true;
}

Op M(double x, double y)
{
    return {'M', {{x, y}}};
}
Op L(double x, double y)
{
    return {'L', {{x, y}}};
}
Op C(QPointF c1, QPointF c2, QPointF e)
{
    return {'C', {c1, c2, e}};
}
Op Q(QPointF c, QPointF e)
{
    return {'Q', {c, e}};
}
Op Z()
{
    return {'Z', {}};
}

struct Case {
    const char *data;
    QList<Op> expected;
};
}

// Every command, absolute and relative, implicit repetition, the reflection rules, the
// number scanner's quirks and the stop rule.
TEST(SVGPath, DrawsEachTextAsTheGrammarSays)
{
    const Case cases[] = {
        {"", {}},
        {" ,\n\t ", {}},
        {"M1 2 3 4 5 6", {M(1, 2), L(3, 4), L(5, 6)}},
        {"m1 2 3 4", {M(1, 2), L(4, 6)}},
        {"M0 0L10 0 10 10", {M(0, 0), L(10, 0), L(10, 10)}},
        {"M0 0 L10", {M(0, 0)}},
        {"M0 0H5V5h-5z l1 1", {M(0, 0), L(5, 0), L(5, 5), L(0, 5), Z(), L(1, 1)}},
        {"M1 1 h2 3 v3 H0 V0 1", {M(1, 1), L(3, 1), L(6, 1), L(6, 4), L(0, 4), L(0, 0), L(0, 1)}},
        {"M2 2 C2 0 4 0 4 2 S6 4 6 2", {M(2, 2), C({2, 0}, {4, 0}, {4, 2}), C({4, 4}, {6, 4}, {6, 2})}},
        {"M0 0 S1 1 2 0", {M(0, 0), C({0, 0}, {1, 1}, {2, 0})}},
        {"M0 0 S1 1 2 0 3 1 4 0", {M(0, 0), C({0, 0}, {1, 1}, {2, 0}), C({3, -1}, {3, 1}, {4, 0})}},
        {"M0 0 s1 1 2 0 1 1 2 0", {M(0, 0), C({0, 0}, {1, 1}, {2, 0}), C({3, -1}, {3, 1}, {4, 0})}},
        {"M0 0 Q1 1 2 0 T4 0", {M(0, 0), Q({1, 1}, {2, 0}), Q({3, -1}, {4, 0})}},
        {"M0 0 Q1 1 2 0 T4 0 6 0", {M(0, 0), Q({1, 1}, {2, 0}), Q({3, -1}, {4, 0}), Q({5, 1}, {6, 0})}},
        {"M0 0 q1 1 2 0 1 1 2 0", {M(0, 0), Q({1, 1}, {2, 0}), Q({3, 1}, {4, 0})}},
        {"M0 0 Q1 1 2 0 t2 0", {M(0, 0), Q({1, 1}, {2, 0}), Q({3, -1}, {4, 0})}},
        {"M0 0 L1 1 T4 0", {M(0, 0), L(1, 1), Q({1, 1}, {4, 0})}},
        {"M0 0 C0 0 1 1 2 0 T4 0", {M(0, 0), C({0, 0}, {1, 1}, {2, 0}), Q({2, 0}, {4, 0})}},
        {"M0 0 Q1 1 2 0 S3 1 4 0", {M(0, 0), Q({1, 1}, {2, 0}), C({2, 0}, {3, 1}, {4, 0})}},
        {"M0 0 C0 0 1 1 2 0 L3 0 S4 1 5 0", {M(0, 0), C({0, 0}, {1, 1}, {2, 0}), L(3, 0), C({3, 0}, {4, 1}, {5, 0})}},
        {"M0 0 c1 1 2 1 3 0 1 1 2 1 3 0", {M(0, 0), C({1, 1}, {2, 1}, {3, 0}), C({4, 1}, {5, 1}, {6, 0})}},
        {"M1 1 A0 5 0 0 1 3 3", {M(1, 1), L(3, 3)}},
        {"M1 1 a5 0 0 0 1 2 2", {M(1, 1), L(3, 3)}},
        {"M3 3 A2 2 0 0 1 3 3", {M(3, 3)}},
        {"M0 0 X1 1 L5 5", {M(0, 0)}},
        {"M0 0 B L1 1", {M(0, 0), L(1, 1)}},
        {"M0 0 L5 L6 6", {M(0, 0), L(6, 6)}},
        {"12 M0 0", {}},
        {"M0 0\rL1 1", {M(0, 0)}},
        {"M0 0 Z5 5", {M(0, 0), Z()}},
        {"M1 1 2 2 z l1 0", {M(1, 1), L(2, 2), Z(), L(2, 1)}},
        {"M1 1 L2 2 z m1 1 1 0", {M(1, 1), L(2, 2), Z(), M(2, 2), L(3, 2)}},
        {"M1,2,3,4", {M(1, 2), L(3, 4)}},
        {"M.5.5", {M(0.5, 0.5)}},
        {"M-1-1", {M(-1, -1)}},
        {"M1-2", {M(1, -2)}},
        {"M+1+2", {M(1, 2)}},
        {"M1e1 2E-1", {M(10, 0.2)}},
        {"M1e+1 1", {M(10, 1)}},
        {"M0.5.5.5 1", {M(0.5, 0.5), L(0.5, 1)}},
        {"M0 0L1e 2", {M(0, 0)}},
        {"M0 0L. 2", {M(0, 0)}},
        {"M0 0L- 2", {M(0, 0)}},
        {"M0 0 L1e5e1 2", {M(0, 0)}},
        {"M", {}},
        {"M0 0 A1 1 0 2 0 5 5", {M(0, 0)}},
    };
    for (const Case &c : cases) {
        const QList<Op> got = record(QString::fromLatin1(c.data));
        EXPECT_TRUE(same(got, c.expected))
            << '"' << c.data << "\" drew " << describe(got) << " expected " << describe(c.expected);
    }
}

TEST(SVGPath, ReadsToEndOnlyWhenNothingIsLeftOrMissing)
{
    EXPECT_TRUE(SVGPath::readsToEnd(QStringLiteral("M0 0 L1 1 z")));
    EXPECT_TRUE(SVGPath::readsToEnd(QStringLiteral("")));
    EXPECT_FALSE(SVGPath::readsToEnd(QStringLiteral("M0 0 L1")));
    EXPECT_FALSE(SVGPath::readsToEnd(QStringLiteral("M0 0 L1 1 5")));
    EXPECT_FALSE(SVGPath::readsToEnd(QStringLiteral("M0 0 X1")));
    EXPECT_FALSE(SVGPath::readsToEnd(QStringLiteral("M0 0 A1 1 0 2 0 5 5")));
}

// Arc flags are single characters: "01" is large-arc 0 then sweep 1.
TEST(SVGPath, ArcFlagsNeedNoSeparator)
{
    const QList<Op> packed = record(QStringLiteral("M0 0 a2 2 0 01 4 4"));
    const QList<Op> spaced = record(QStringLiteral("M0 0 A2 2 0 0 1 4 4"));
    ASSERT_EQ(packed.size(), 3); // the move and a half circle in two pieces (radii scaled up)
    EXPECT_TRUE(same(packed, spaced)) << describe(packed);
    // Radii scaled up to exactly fit leave a rounding residue under the square root.
    EXPECT_TRUE(near(packed.last().points.last(), {4, 4}, 1e-6)) << describe(packed);
}

namespace {
// The arc's pieces all end on the circle and start where the previous one ended, and the
// controls sit on the tangents at the standard quarter-circle distance.
void expectCircularPieces(const QList<Op> &ops, QPointF from, QPointF centre, double radius, int pieces)
{
    ASSERT_EQ(ops.size(), pieces + 1) << describe(ops);
    QPointF start = from;
    for (int i = 1; i <= pieces; ++i) {
        ASSERT_EQ(ops[i].kind, 'C');
        const QPointF end = ops[i].points[2];
        EXPECT_NEAR(std::hypot(end.x() - centre.x(), end.y() - centre.y()), radius, 1e-9);
        // Control 1 is perpendicular to the radius at the start.
        const QPointF t1 = ops[i].points[0] - start, r1 = start - centre;
        EXPECT_NEAR(t1.x() * r1.x() + t1.y() * r1.y(), 0, 1e-9);
        start = end;
    }
}
}

TEST(SVGPath, ArcsBecomeCubicPiecesOfAtMostAQuarterTurn)
{
    // Half circle: two pieces; radii too small are scaled up to reach the end point.
    expectCircularPieces(record(QStringLiteral("M0 0 A5 5 0 0 1 10 0")), {0, 0}, {5, 0}, 5, 2);
    EXPECT_TRUE(same(record(QStringLiteral("M0 0 A1 1 0 0 1 10 0")), record(QStringLiteral("M0 0 A5 5 0 0 1 10 0"))));
    EXPECT_TRUE(same(record(QStringLiteral("M0 0 A-5 -5 0 0 1 10 0")), record(QStringLiteral("M0 0 A5 5 0 0 1 10 0"))));
    // Quarter circle: one piece, control distance 4/3·tan(π/8)·r.
    const QList<Op> quarter = record(QStringLiteral("M0 0 A5 5 0 0 1 5 5"));
    expectCircularPieces(quarter, {0, 0}, {0, 5}, 5, 1);
    EXPECT_NEAR(std::hypot(quarter[1].points[0].x(), quarter[1].points[0].y()), 4.0 / 3 * std::tan(M_PI / 8) * 5, 1e-9);
    // The large arc over the same chord: three quarters of a turn, three pieces, other centre.
    expectCircularPieces(record(QStringLiteral("M0 0 A5 5 0 1 1 5 5")), {0, 0}, {5, 0}, 5, 3);
    // Nearly a full turn: four pieces.
    expectCircularPieces(record(QStringLiteral("M0 0 A5 5 0 1 1 0.5 0")), {0, 0}, {0.25, -4.9937460888595}, 5, 4);
    // The sweep flag picks the side: a half circle bulging up (y < 0) with sweep 1, down with 0.
    EXPECT_LT(record(QStringLiteral("M0 0 A5 5 0 0 1 10 0"))[1].points[2].y(), 0);
    EXPECT_GT(record(QStringLiteral("M0 0 A5 5 0 0 0 10 0"))[1].points[2].y(), 0);
}

TEST(SVGPath, RotatedEllipticalArcStaysOnItsEllipse)
{
    // rx 10 along the y axis after a 90° turn: a half ellipse from (0,0) to (0,20), centre (0,10).
    const QList<Op> ops = record(QStringLiteral("M0 0 A10 5 90 0 1 0 20"));
    ASSERT_EQ(ops.size(), 3);
    for (int i = 1; i < ops.size(); ++i) {
        const QPointF p = ops[i].points[2];
        EXPECT_NEAR(std::pow(p.x() / 5, 2) + std::pow((p.y() - 10) / 10, 2), 1, 1e-9);
    }
    EXPECT_TRUE(near(ops.last().points[2], {0, 20}));
}

TEST(SVGPath, EveryCatalogueStringReadsToItsEnd)
{
    int strings = 0;
    for (const Lucide::Member &member : Lucide::all()) {
        for (const QString &data : member.paths) {
            ++strings;
            EXPECT_TRUE(SVGPath::readsToEnd(data)) << member.name.toStdString() << ": " << data.toStdString();
            QPainterPath path;
            SVGPath::parse(data, path);
            const QRectF bounds = path.boundingRect();
            EXPECT_TRUE(bounds.left() >= 0 && bounds.top() >= 0 && bounds.right() <= 24 && bounds.bottom() <= 24)
                << member.name.toStdString();
        }
    }
    EXPECT_EQ(Lucide::all().size(), 76);
    EXPECT_EQ(strings, 221);
}

// Random text never crashes, never loops and draws a bounded number of pieces.
TEST(SVGPath, SurvivesRandomInput)
{
    const QString alphabet = QStringLiteral("MmLlHhVvCcSsQqTtAaZzXe0123456789011.-+ ,\n\t\r");
    std::mt19937 random(20261214);
    for (int round = 0; round < 20000; ++round) {
        const int length = int(random() % 64);
        QString text;
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(qsizetype(random() % alphabet.size())));
        if (round % 7 == 0)
            text.insert(qsizetype(random() % (text.size() + 1)), QStringLiteral("1e400 -1e-400 "));
        Recorder recorder;
        SVGPath::parse(text, recorder);
        EXPECT_LE(recorder.ops.size(), 4 * text.size() + 1) << text.toStdString();
        QPainterPath path;
        SVGPath::parse(text, path); // no warnings for non-finite points either
    }
}
