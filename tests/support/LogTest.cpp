/*
 * Checks the lines Log hands to its sink: their prefix, that none is lost when four threads write
 * at once, and that logging rules and foreign messages are respected. The sink and the filter
 * rules are global to the process, so each test puts them back before it ends.
 */
#include "Log.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <thread>
#include <vector>

TEST(Log, EveryLineStartsWithTheProgramNameAndLinesNeverInterleave)
{
    QStringList lines;
    // The list has no lock of its own, so the count below relies on Log calling the sink from one
    // thread at a time.
    Log::setSinkForTesting([&](const QString &line) { lines << line; });
    Log::write("launch-at-login change failed: denied");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                Log::write(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    for (auto &w : writers)
        w.join();
    Log::setSinkForTesting({});
    // One line from here plus 4 threads × 50 lines.
    ASSERT_EQ(lines.size(), 201);
    EXPECT_EQ(lines.first(), "Halyn: launch-at-login change failed: denied");
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith("Halyn: ")) << line.toStdString();
}

TEST(Log, LinesTravelAsTheHalynCategoryAndOtherMessagesPassThrough)
{
    QStringList lines;
    Log::setSinkForTesting([&](const QString &line) { lines << line; });
    qCInfo(lcHalyn) << "from a category call site";
    Log::write("written");
    QLoggingCategory::setFilterRules(QStringLiteral("halyn.info=false"));
    Log::write("silenced");
    QLoggingCategory::setFilterRules(QString());
    qInfo("not ours"); // goes to the handler before ours
    Log::setSinkForTesting({});
    EXPECT_EQ(lines, (QStringList{"Halyn: from a category call site", "Halyn: written"}));
}
