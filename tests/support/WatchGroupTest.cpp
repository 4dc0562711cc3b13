#include "WatchToken.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// A watchable that writes each start and stop into a shared log.
struct Logged : Watchable {
    Logged(QString name, QStringList &log) : name(std::move(name)), log(log) {}
    WatchToken watch() override
    {
        log << "start " + name;
        return WatchToken([this] { log << "stop " + name; });
    }
    QString name;
    QStringList &log;
};
}

// Targets are watched in order while active; a replaced target is let go and its successor
// watched, a target that stays is neither stopped nor started again; the group's end lets go.
TEST(WatchGroup, WatchesItsTargetsInOrderWhileActiveAndKeepsTheClaimOfATargetThatStays)
{
    QStringList log;
    Logged monitor("monitor", log), weather("weather", log), other("other", log);
    auto group = std::make_unique<WatchGroup>();
    group->setTarget(1, &weather);
    group->setTarget(0, &monitor);
    EXPECT_EQ(log, QStringList()) << "nothing before active";
    EXPECT_FALSE(group->isWatching());

    group->setActive(true);
    EXPECT_EQ(log, QStringList({"start monitor", "start weather"}));
    EXPECT_TRUE(group->isWatching());
    log.clear();

    group->setTarget(0, &other);
    group->setTargets({&other, &weather});
    EXPECT_EQ(log, QStringList({"stop monitor", "start other"})) << "the weather keeps its claim";
    log.clear();

    group->setTargets({&other});
    EXPECT_EQ(log, QStringList({"stop weather"}));
    log.clear();

    group->setActive(false);
    EXPECT_EQ(log, QStringList({"stop other"}));
    EXPECT_FALSE(group->isWatching());
    group->setTargets({&monitor, nullptr, &weather});
    EXPECT_EQ(log, QStringList({"stop other"})) << "inactive: nothing watched";
    group->setActive(true);
    log.clear();
    group.reset();
    log.sort();
    EXPECT_EQ(log, QStringList({"stop monitor", "stop weather"}));
}
