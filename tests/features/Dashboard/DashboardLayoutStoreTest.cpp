#include "DashboardLayoutStore.h"

#include "Log.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {
using W = DashboardWidget;
using List = DashboardLayoutStore::TileList;

const List quickDefaults{W::NowPlaying, W::Weather, W::System, W::Toggles};
const List workDefaults{W::Agenda, W::Pomodoro, W::System, W::Toggles};
const List personalDefaults{W::NowPlaying, W::Weather, W::Devices, W::Agenda};
const List firstFour{W::NowPlaying, W::Weather, W::Clock, W::System};

struct Preferences {
    QTemporaryDir folder;
    ManualScheduler time;
    std::unique_ptr<UserDefaults> defaults = open();

    std::unique_ptr<UserDefaults> open() { return std::make_unique<UserDefaults>(folder.filePath("defaults.json")); }
    // The preferences as the next start finds them.
    void restart()
    {
        ASSERT_TRUE(defaults->synchronize());
        defaults.reset();
        defaults = open();
    }
    QJsonObject storedObject() const
    {
        return QJsonDocument::fromJson(defaults->dataValue(DashboardLayoutStore::key).value_or(QByteArray())).object();
    }
    QStringList asideKeys()
    {
        EXPECT_TRUE(defaults->synchronize());
        QStringList keys;
        const QJsonObject all = QJsonDocument::fromJson([&] {
                                    QFile file(defaults->filePath());
                                    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                                }())
                                    .object();
        for (const QString &key : all.keys()) {
            if (key.startsWith(DashboardLayoutStore::key + ".unreadable-"))
                keys.append(key);
        }
        return keys;
    }
};
}

// What each stored value shows: a value is read member by member, so one bad member costs only
// its own profile; a value that is no object gives the defaults.
TEST(DashboardLayoutStore, LoadsEachStoredValue)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> data;
        std::optional<QString> text;
        QString profile;
        List shown;
        // The value lost something, so it is kept aside at the first save.
        bool keptAside;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, "Quick", quickDefaults, false},
        {"nothing stored, Personal", {}, {}, "Personal", personalDefaults, false},
        {"a text value", {}, QString(R"({"Quick":["clock"]})"), "Quick", quickDefaults, false},
        {"bad JSON", QByteArray(R"({"Quick":["clock")"), {}, "Quick", quickDefaults, true},
        {"not an object", QByteArray(R"(["clock"])"), {}, "Work", workDefaults, true},
        {"{}", QByteArray("{}"), {}, "Work", workDefaults, false},
        {"a bad member keeps the others", QByteArray(R"({"Quick":["clock"],"Work":5})"), {}, "Quick", {W::Clock}, true},
        {"the bad member follows its defaults",
         QByteArray(R"({"Quick":["clock"],"Work":5})"),
         {},
         "Work",
         workDefaults,
         true},
        {"a member with a number in it",
         QByteArray(R"({"Quick":["clock",3],"Work":["notes"]})"),
         {},
         "Quick",
         quickDefaults,
         true},
        {"other capitalisation and unknown ids",
         QByteArray(R"({"Quick":["NowPlaying","clock","bogus","weather"]})"),
         {},
         "Quick",
         {W::Clock, W::Weather},
         false},
        {"a repeated id keeps its first place",
         QByteArray(R"({"Quick":["notes","clock","notes"]})"),
         {},
         "Quick",
         {W::Notes, W::Clock},
         false},
        {"an empty list is kept", QByteArray(R"({"Quick":[]})"), {}, "Quick", {}, false},
        {"more than five are kept",
         QByteArray(R"({"Work":["clock","notes","todos","battery","devices","system","weather"]})"),
         {},
         "Work",
         {W::Clock, W::Notes, W::Todos, W::Battery, W::Devices, W::System, W::Weather},
         false},
        {"an unknown profile stored", QByteArray(R"({"Mine":["notes"]})"), {}, "Mine", {W::Notes}, false},
        {"an unknown profile not stored", QByteArray(R"({"Mine":["notes"]})"), {}, "Yours", firstFour, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences p;
        if (c.data)
            p.defaults->setData(DashboardLayoutStore::key, *c.data);
        if (c.text)
            p.defaults->setString(DashboardLayoutStore::key, *c.text);
        p.restart();
        QStringList lines;
        Log::setSinkForTesting([&](const QString &line) { lines << line; });
        DashboardLayoutStore store(*p.defaults, p.time);
        Log::setSinkForTesting({});
        EXPECT_EQ(store.widgets(c.profile), c.shown);
        EXPECT_EQ(lines.size(), c.keptAside ? 1 : 0) << lines.join('\n').toStdString();

        // Nothing is written until an edit; the edit writes every profile and keeps aside
        // what could not be read.
        EXPECT_TRUE(p.asideKeys().isEmpty());
        store.set({W::Battery}, QStringLiteral("Personal"));
        const QStringList aside = p.asideKeys();
        ASSERT_EQ(aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside)
            EXPECT_EQ(p.defaults->dataValue(aside.first()), c.data);
        p.restart();
        DashboardLayoutStore again(*p.defaults, p.time);
        EXPECT_EQ(again.widgets(QStringLiteral("Personal")), List{W::Battery});
        if (c.profile != "Personal")
            EXPECT_EQ(again.widgets(c.profile), c.shown);
    }
}

TEST(DashboardLayoutStore, WidgetsPreferTheStoredListThenTheDefaultsThenTheFirstFour)
{
    Preferences p;
    p.defaults->setData(DashboardLayoutStore::key, R"({"Work":[],"Mine":["clipboard"]})");
    DashboardLayoutStore store(*p.defaults, p.time);
    EXPECT_EQ(store.widgets("Work"), List{});
    EXPECT_EQ(store.widgets("Mine"), List{W::Clipboard});
    EXPECT_EQ(store.widgets("Quick"), quickDefaults);
    EXPECT_EQ(store.widgets("Personal"), personalDefaults);
    EXPECT_EQ(store.widgets("quick"), firstFour);
    EXPECT_EQ(store.widgets(""), firstFour);
}

// On a first run the first edit writes all three profiles; an unknown profile is stored under
// its own name; the saved edit is what the next start shows.
TEST(DashboardLayoutStore, SetWritesEveryProfileAndSurvivesARestart)
{
    Preferences p;
    {
        DashboardLayoutStore store(*p.defaults, p.time);
        int changes = 0;
        QObject::connect(&store, &DashboardLayoutStore::layoutsChanged, [&] { ++changes; });
        store.set({W::Clock, W::Notes}, "Quick");
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(p.storedObject(),
                  QJsonDocument::fromJson(R"({"Quick":["clock","notes"],"Work":["agenda","pomodoro","system","toggles"],
                      "Personal":["nowPlaying","weather","devices","agenda"]})")
                      .object());
        store.set({}, "Side Project");
        EXPECT_EQ(p.storedObject().value("Side Project"), QJsonArray());
        EXPECT_FALSE(p.defaults->dataValue(DashboardLayoutStore::key)->contains('\n'));
    }
    p.restart();
    DashboardLayoutStore store(*p.defaults, p.time);
    EXPECT_EQ(store.widgets("Quick"), (List{W::Clock, W::Notes}));
    EXPECT_EQ(store.widgets("Side Project"), List{});
}

TEST(DashboardLayoutStore, ProfileFollowsTheHeadersKey)
{
    Preferences p;
    DashboardLayoutStore store(*p.defaults, p.time);
    EXPECT_EQ(store.profile(), "Quick");
    int changes = 0;
    QObject::connect(&store, &DashboardLayoutStore::profileChanged, [&] { ++changes; });
    p.defaults->setString("dashboardProfile", "Work");
    p.defaults->setString("somethingElse", "x");
    EXPECT_EQ(store.profile(), "Work");
    EXPECT_EQ(changes, 1);
}

TEST(DashboardLayoutStore, ListOperations)
{
    using S = DashboardLayoutStore;
    const List abcd{W::NowPlaying, W::Weather, W::Clock, W::System};
    const List a = {W::NowPlaying}, b = {W::Weather}, c = {W::Clock}, d = {W::System};
    const List five{W::NowPlaying, W::Weather, W::Clock, W::System, W::Notes};
    struct Case {
        const char *name;
        List result;
        List expected;
    };
    const Case cases[] = {
        {"available of all fourteen", S::available(DashboardWidgets::all()), {}},
        {"available of none", S::available({}), DashboardWidgets::all()},
        {"available keeps catalogue order",
         S::available({W::Clipboard, W::Weather, W::NowPlaying}).mid(0, 3),
         {W::Clock, W::System, W::Toggles}},
        {"added present", S::added(abcd, W::Weather, 5), abcd},
        {"added to five", S::added(five, W::Todos, 5), five},
        {"added to four appends", S::added(abcd, W::Todos, 5), abcd + List{W::Todos}},
        {"added past a smaller max", S::added(abcd, W::Todos, 4), abcd},
        {"removed", S::removed(abcd, W::Weather), a + c + d},
        {"removed every occurrence", S::removed({W::Clock, W::Notes, W::Clock}, W::Clock), {W::Notes}},
        {"removed absent", S::removed(abcd, W::Notes), abcd},
        {"moved 0 to 2", S::moved(abcd, 0, 2), b + c + a + d},
        {"moved 3 to 0", S::moved(abcd, 3, 0), d + a + b + c},
        {"moved 1 to 9", S::moved(abcd, 1, 9), a + c + d + b},
        {"moved 2 to -1", S::moved(abcd, 2, -1), c + a + b + d},
        {"moved 4 to 0", S::moved(abcd, 4, 0), abcd},
        {"moved -1 to 0", S::moved(abcd, -1, 0), abcd},
        {"moved in an empty list", S::moved({}, 0, 0), {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.result, k.expected) << k.name;
}

TEST(DashboardWidget, RawValues)
{
    ASSERT_EQ(DashboardWidgets::all().size(), 14);
    QStringList ids;
    for (W kind : DashboardWidgets::all()) {
        ids << DashboardWidgets::rawValue(kind);
        EXPECT_EQ(DashboardWidgets::fromRawValue(DashboardWidgets::rawValue(kind)), kind);
    }
    EXPECT_EQ(ids, QStringList({"nowPlaying", "weather", "clock", "system", "toggles", "agenda", "pomodoro", "devices",
                                "battery", "worldClock", "screenTime", "todos", "notes", "clipboard"}));
    EXPECT_EQ(DashboardWidgets::fromRawValue("NowPlaying"), std::nullopt);
    EXPECT_EQ(DashboardWidgets::fromRawValue(""), std::nullopt);
}
