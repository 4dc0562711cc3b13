/*
 * Checks how the number of waiting items and whether the first is a question shape the live
 * activity: its label, its properties, its icon and the key string.
 */
#include "AgentWaitingNotice.h"
#include "Lucide.h"

#include <gtest/gtest.h>

TEST(AgentWaitingNotice, TextAndIconFollowTheCountAndTheFirstItem)
{
    // The label carries a number only from two items up: 0 and 1 both give the bare verb, while 3
    // with a question gives "3 to answer".
    const std::tuple<int, bool, QString> cases[] = {
        {0, false, QStringLiteral("Approve")},      {1, false, QStringLiteral("Approve")},
        {0, true, QStringLiteral("Answer")},        {1, true, QStringLiteral("Answer")},
        {2, false, QStringLiteral("2 to approve")}, {3, true, QStringLiteral("3 to answer")},
    };
    for (const auto &[count, question, text] : cases) {
        const LiveActivity a = AgentWaitingNotice::activity(count, question, {});
        EXPECT_EQ(a.trailing.properties.value(QStringLiteral("label")).toString(), text) << count << question;
        EXPECT_EQ(a.trailing.properties.value(QStringLiteral("isQuestion")).toBool(), question);
        EXPECT_EQ(a.trailing.properties.value(QStringLiteral("count")).toInt(), count);
        EXPECT_EQ(AgentWaitingNotice::icon(question), question ? Lucide::checklist() : Lucide::bell());
        EXPECT_EQ(a.id, QStringLiteral("agent-waiting"));
        EXPECT_EQ(a.priority, 85);
        EXPECT_EQ(a.wingWidth, 78);
    }
    // The key starts with "approve" even for a question; the kind shows only in the third field.
    EXPECT_EQ(AgentWaitingNotice::key(3, true, QStringLiteral("x")), QStringLiteral("approve|3|true|x"));
}
