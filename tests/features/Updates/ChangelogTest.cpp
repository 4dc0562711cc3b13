/*
 * Checks the built-in release history and the list model made from it. Entries run from newest to
 * oldest and the first must carry the installed version, so a new release needs its entry at the
 * front. The totals of 31 entries and 66 points are written out here, so adding entries or points
 * means changing them.
 */
#include "Changelog.h"
#include "UpdateChecker.h"

#include <QSet>
#include <QVersionNumber>
#include <gtest/gtest.h>

TEST(Changelog, VersionsAreUniqueNewestFirstAndTheFirstIsThisBuild)
{
    const QList<ChangelogEntry> &entries = Changelog::entries();
    ASSERT_EQ(entries.size(), 31);
    EXPECT_EQ(entries.first().version, UpdateChecker::installedVersion());
    QSet<QString> versions;
    int points = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ChangelogEntry &entry = entries[i];
        EXPECT_FALSE(versions.contains(entry.version)) << entry.version.toStdString();
        versions.insert(entry.version);
        EXPECT_EQ(entry.id(), entry.version);
        // QVersionNumber compares by number, so 3.10.0 ranks above 3.9.0, which a text comparison
        // would turn round.
        if (i > 0)
            EXPECT_GT(QVersionNumber::fromString(entries[i - 1].version), QVersionNumber::fromString(entry.version))
                << entry.version.toStdString();
        // The set drops repeats, so a point listed twice within one entry makes it smaller than
        // the list.
        EXPECT_EQ(QSet<QString>(entry.points.begin(), entry.points.end()).size(), entry.points.size())
            << entry.version.toStdString();
        EXPECT_FALSE(entry.headline.isEmpty());
        points += int(entry.points.size());
    }
    EXPECT_EQ(points, 66);
    // The entry without points and the two that share a headline are all there.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const ChangelogEntry &e) { return e.version == "3.5.7" && e.points.isEmpty(); }));
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const ChangelogEntry &e) { return e.headline == "Layout polish"; }),
              2);
}

TEST(Changelog, TheViewsListMarksOnlyTheFirstReleaseLatest)
{
    ChangelogList list;
    KeyedListModel *model = list.entries();
    // Asking twice gives the same model, so a view isn't handed a new one on a second read.
    EXPECT_EQ(model, list.entries());
    ASSERT_EQ(model->count(), Changelog::entries().size());
    for (int row = 0; row < model->count(); ++row) {
        const QVariantMap values = model->get(row);
        EXPECT_EQ(values.value("version").toString(), Changelog::entries()[row].version);
        EXPECT_EQ(values.value("isLatest").toBool(), row == 0) << row;
        EXPECT_EQ(values.value("points").toStringList(), Changelog::entries()[row].points);
    }
}
