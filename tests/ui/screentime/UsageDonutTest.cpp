#include "screentime/UsageDonut.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace usagedonut_tests {

QVariantList segments(const QList<std::pair<QColor, double>> &values)
{
    QVariantList list;
    for (const auto &[color, value] : values)
        list.append(QVariantMap{{"color", color}, {"value", value}});
    return list;
}

// The item decides: a change in the number of segments starts a move from what was drawn (the
// view animates `progress`), any other change is drawn at once, even in the middle of a move.
TEST(UsageDonut, MovesWhenTheNumberOfSegmentsChangesOnly)
{
    UsageDonut donut;
    QSignalSpy began(&donut, &UsageDonut::transitionBegan);
    donut.setSegments(segments({{Qt::red, 60}}));
    EXPECT_EQ(began.count(), 0) << "the first drawing does not move";
    EXPECT_EQ(donut.progress(), 1);
    ASSERT_EQ(donut.shown().size(), 1);
    EXPECT_DOUBLE_EQ(donut.shown().first().arc.to, 0.988);

    donut.setSegments(segments({{Qt::red, 30}, {Qt::blue, 30}}));
    EXPECT_EQ(began.count(), 1);
    EXPECT_EQ(donut.progress(), 0);
    ASSERT_EQ(donut.shown().size(), 2);
    EXPECT_DOUBLE_EQ(donut.shown().first().arc.to, 0.988) << "it starts from what was drawn";
    EXPECT_EQ(donut.shown().at(1).opacity, 0);
    donut.setProgress(1);
    EXPECT_DOUBLE_EQ(donut.shown().first().arc.to, 0.5 - 0.012);
    EXPECT_EQ(donut.shown().at(1).opacity, 1);

    donut.setProgress(0.5);
    donut.setSegments(segments({{Qt::red, 10}, {Qt::blue, 30}}));
    EXPECT_EQ(began.count(), 1) << "the same number: no move";
    EXPECT_EQ(donut.progress(), 1);
    EXPECT_DOUBLE_EQ(donut.shown().first().arc.to, 0.25 - 0.012);
    donut.setProgress(0.2);
    EXPECT_DOUBLE_EQ(donut.shown().first().arc.to, 0.25 - 0.012) << "nothing left to move";

    donut.setSegments({});
    EXPECT_EQ(began.count(), 1);
    EXPECT_TRUE(donut.shown().isEmpty());
}

}
