/*
 * Checks the store that keeps one list of tile ids for each profile, all in a single JSON object
 * under one preferences key. The object is read when the store is built, and a lookup then falls
 * from the stored list to the profile's defaults to the first four of the catalogue passed in. An
 * edit writes the whole object back and, if loading lost something, first puts the original bytes
 * under a separate key. Restarts are played by closing and reopening the preferences file. The
 * static list functions at the end work on plain lists and need no store.
 */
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
using List = DashboardLayoutStore::TileList;

// Spelled out here instead of taken from the store, so a change to a profile's built-in list fails
// these tests.
const List quickDefaults{"nowPlaying", "weather", "system", "toggles"};
const List workDefaults{"agenda", "pomodoro", "system", "toggles"};
const List personalDefaults{"nowPlaying", "weather", "devices", "agenda"};
// A catalogue as the registered tiles give it; the store knows no tile of its own.
const QStringList catalogue{"clock", "notes", "weather", "colorPicker", "system"};
// The catalogue has a fifth id, "system", so this also shows where the fallback cuts off.
const List firstFour{"clock", "notes", "weather", "colorPicker"};

// The folder must stay the first member: the initialiser of `defaults` calls open(), which builds
// its path from it.
struct Preferences {
    QTemporaryDir folder;
    ManualScheduler time;
    std::unique_ptr<UserDefaults> defaults = open();

    std::unique_ptr<UserDefaults> open() { return std::make_unique<UserDefaults>(folder.filePath("defaults.json")); }
    // The preferences as the next start finds them.
    void restart()
    {
        // The order is what makes this a restart: the values are flushed to disk, the old object
        // goes away, and only then does a new one read the same file. Stores are built on the new
        // object after this call, since they take a reference to the preferences.
        ASSERT_TRUE(defaults->synchronize());
        defaults.reset();
        defaults = open();
    }
    QJsonObject storedObject() const
    {
        // A missing value and bytes that are no JSON object both come out as an empty object.
        return QJsonDocument::fromJson(defaults->dataValue(DashboardLayoutStore::key).value_or(QByteArray())).object();
    }
    QStringList asideKeys()
    {
        // Flushes first because the keys are read from the file itself, which is a JSON object
        // with one member per preference. Only keys that begin with the layout key plus
        // ".unreadable-" count. A file that cannot be opened gives no keys.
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
    // At most one of `data` and `text` is set: the first is stored as bytes, the second as a
    // string, and with neither the key stays absent. `profile` is the one looked up, and `shown`
    // is the list expected for it.
    struct Case {
        const char *name;
        std::optional<QByteArray> data;
        std::optional<QString> text;
        QString profile;
        List shown;
        // The value lost something, so it is kept aside at the first save.
        bool keptAside;
    };
    // A string under the key counts as nothing stored, not as damage, and dropping a repeated id
    // is no loss either, so neither is logged or kept aside. One wrong element spoils its whole
    // list: ["clock",3] shows Quick's defaults, not just "clock".
    const Case cases[] = {
        {"nothing stored", {}, {}, "Quick", quickDefaults, false},
        {"nothing stored, Personal", {}, {}, "Personal", personalDefaults, false},
        {"a text value", {}, QString(R"({"Quick":["clock"]})"), "Quick", quickDefaults, false},
        {"bad JSON", QByteArray(R"({"Quick":["clock")"), {}, "Quick", quickDefaults, true},
        {"not an object", QByteArray(R"(["clock"])"), {}, "Work", workDefaults, true},
        {"{}", QByteArray("{}"), {}, "Work", workDefaults, false},
        {"a bad member keeps the others", QByteArray(R"({"Quick":["clock"],"Work":5})"), {}, "Quick", {"clock"}, true},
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
        {"other capitalisation and unknown ids are kept as they are",
         QByteArray(R"({"Quick":["NowPlaying","clock","bogus","weather"]})"),
         {},
         "Quick",
         {"NowPlaying", "clock", "bogus", "weather"},
         false},
        {"a repeated id keeps its first place",
         QByteArray(R"({"Quick":["notes","clock","notes"]})"),
         {},
         "Quick",
         {"notes", "clock"},
         false},
        {"an empty list is kept", QByteArray(R"({"Quick":[]})"), {}, "Quick", {}, false},
        {"more than five are kept",
         QByteArray(R"({"Work":["clock","notes","todos","battery","devices","system","weather"]})"),
         {},
         "Work",
         {"clock", "notes", "todos", "battery", "devices", "system", "weather"},
         false},
        {"an unknown profile stored", QByteArray(R"({"Mine":["notes"]})"), {}, "Mine", {"notes"}, false},
        {"an unknown profile not stored", QByteArray(R"({"Mine":["notes"]})"), {}, "Yours", firstFour, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences p;
        if (c.data)
            p.defaults->setData(DashboardLayoutStore::key, *c.data);
        if (c.text)
            p.defaults->setString(DashboardLayoutStore::key, *c.text);
        // Makes the store read the value from disk and not from the object that was just written
        // to.
        p.restart();
        QStringList lines;
        // Loading happens in the constructor, so the sink is set only around it. It must be
        // removed before this pass ends because it refers to the local `lines`.
        Log::setSinkForTesting([&](const QString &line) { lines << line; });
        DashboardLayoutStore store(*p.defaults, p.time);
        Log::setSinkForTesting({});
        EXPECT_EQ(store.widgets(c.profile, catalogue), c.shown);
        EXPECT_EQ(lines.size(), c.keptAside ? 1 : 0) << lines.join('\n').toStdString();

        // Nothing is written until an edit; the edit writes every profile and keeps aside
        // what could not be read.
        EXPECT_TRUE(p.asideKeys().isEmpty());
        // The edit goes to one profile, yet it saves them all, which is what sets the damaged
        // bytes aside.
        store.set({"battery"}, QStringLiteral("Personal"));
        const QStringList aside = p.asideKeys();
        ASSERT_EQ(aside.size(), c.keptAside ? 1 : 0);
        // The copy must match the original byte for byte, so nothing the user had is lost.
        if (c.keptAside)
            EXPECT_EQ(p.defaults->dataValue(aside.first()), c.data);
        p.restart();
        DashboardLayoutStore again(*p.defaults, p.time);
        EXPECT_EQ(again.widgets(QStringLiteral("Personal"), catalogue), List{"battery"});
        // Personal is left out because the edit above replaced its list. Any other profile must
        // show after the restart what it showed before, defaults included.
        if (c.profile != "Personal")
            EXPECT_EQ(again.widgets(c.profile, catalogue), c.shown);
    }
}

TEST(DashboardLayoutStore, WidgetsPreferTheStoredListThenTheDefaultsThenTheFirstFour)
{
    Preferences p;
    p.defaults->setData(DashboardLayoutStore::key, R"({"Work":[],"Mine":["clipboard"]})");
    DashboardLayoutStore store(*p.defaults, p.time);
    // A stored empty list is a choice and wins over the defaults; only an absent member falls
    // back.
    EXPECT_EQ(store.widgets("Work", catalogue), List{});
    EXPECT_EQ(store.widgets("Mine", catalogue), List{"clipboard"});
    EXPECT_EQ(store.widgets("Quick", catalogue), quickDefaults);
    EXPECT_EQ(store.widgets("Personal", catalogue), personalDefaults);
    // Profile names are matched with their case, so "quick" is an unknown profile.
    EXPECT_EQ(store.widgets("quick", catalogue), firstFour);
    EXPECT_EQ(store.widgets("", catalogue), firstFour);
    EXPECT_EQ(store.widgets("", {"clock"}), List{"clock"});
}

// On a first run the first edit writes all three profiles; an unknown profile is stored under
// its own name; the saved edit is what the next start shows.
TEST(DashboardLayoutStore, SetWritesEveryProfileAndSurvivesARestart)
{
    Preferences p;
    {
        // The scope ends this store before restart() destroys the preferences it was built on.
        DashboardLayoutStore store(*p.defaults, p.time);
        int changes = 0;
        QObject::connect(&store, &DashboardLayoutStore::layoutsChanged, [&] { ++changes; });
        store.set({"clock", "notes"}, "Quick");
        EXPECT_EQ(changes, 1);
        // Compared as parsed objects, so the order of the members in the written text does not
        // matter. The value is there straight after set(), with no step of the scheduler.
        EXPECT_EQ(p.storedObject(),
                  QJsonDocument::fromJson(R"({"Quick":["clock","notes"],"Work":["agenda","pomodoro","system","toggles"],
                      "Personal":["nowPlaying","weather","devices","agenda"]})")
                      .object());
        store.set({}, "Side Project");
        // The empty list has to be stored as [] and not left out; otherwise the next start would
        // show the first four of the catalogue for this profile.
        EXPECT_EQ(p.storedObject().value("Side Project"), QJsonArray());
        EXPECT_FALSE(p.defaults->dataValue(DashboardLayoutStore::key)->contains('\n'));
    }
    p.restart();
    DashboardLayoutStore store(*p.defaults, p.time);
    EXPECT_EQ(store.widgets("Quick", catalogue), (List{"clock", "notes"}));
    EXPECT_EQ(store.widgets("Side Project", catalogue), List{});
}

TEST(DashboardLayoutStore, ProfileFollowsTheHeadersKey)
{
    Preferences p;
    DashboardLayoutStore store(*p.defaults, p.time);
    EXPECT_EQ(store.profile(), "Quick");
    int changes = 0;
    QObject::connect(&store, &DashboardLayoutStore::profileChanged, [&] { ++changes; });
    p.defaults->setString("dashboardProfile", "Work");
    // A write to an unrelated key must not be reported, so the count stays at one.
    p.defaults->setString("somethingElse", "x");
    EXPECT_EQ(store.profile(), "Work");
    EXPECT_EQ(changes, 1);
}

// keepingHidden takes the full stored list, the edited visible list and the catalogue. Each id
// outside the catalogue stays behind the visible tile it followed. From a x b y c with the visible
// ones reordered to c a b, x goes after a and y after b: c a x b y. If that tile was removed, the
// id falls back to the nearest earlier one that is left, or to the front when there is none.
TEST(DashboardLayoutStore, ListOperations)
{
    using S = DashboardLayoutStore;
    const List abcd{"nowPlaying", "weather", "clock", "system"};
    // One-element lists, so that an expected order can be written as a sum such as b + c + a + d.
    const List a = {"nowPlaying"}, b = {"weather"}, c = {"clock"}, d = {"system"};
    const List five{"nowPlaying", "weather", "clock", "system", "notes"};
    // "x" and "y": stored ids no registered tile has.
    const List x = {"x"}, y = {"y"};
    struct Case {
        const char *name;
        List result;
        List expected;
    };
    // moved() takes the tile out and then inserts it at the target index. Moving 0 to 2 in a b c d
    // leaves b c d and gives b c a d. A target out of range is clamped, so 9 means the end and -1
    // the front, while a source out of range leaves the list as it was. added() likewise returns
    // the list unchanged when the id is present or the maximum is reached.
    const Case cases[] = {
        {"available of the whole catalogue", S::available(catalogue, catalogue), {}},
        {"available of none", S::available(catalogue, {}), catalogue},
        {"available keeps catalogue order",
         S::available(catalogue, {"system", "x", "clock"}),
         {"notes", "weather", "colorPicker"}},
        {"available of no catalogue", S::available({}, abcd), {}},
        {"added present", S::added(abcd, "weather", 5), abcd},
        {"added to five", S::added(five, "todos", 5), five},
        {"added to four appends", S::added(abcd, "todos", 5), abcd + List{"todos"}},
        {"added past a smaller max", S::added(abcd, "todos", 4), abcd},
        {"removed", S::removed(abcd, "weather"), a + c + d},
        {"removed every occurrence", S::removed({"clock", "notes", "clock"}, "clock"), {"notes"}},
        {"removed absent", S::removed(abcd, "notes"), abcd},
        {"moved 0 to 2", S::moved(abcd, 0, 2), b + c + a + d},
        {"moved 3 to 0", S::moved(abcd, 3, 0), d + a + b + c},
        {"moved 1 to 9", S::moved(abcd, 1, 9), a + c + d + b},
        {"moved 2 to -1", S::moved(abcd, 2, -1), c + a + b + d},
        {"moved 4 to 0", S::moved(abcd, 4, 0), abcd},
        {"moved -1 to 0", S::moved(abcd, -1, 0), abcd},
        {"moved in an empty list", S::moved({}, 0, 0), {}},
        // An edit of the shown ids with the hidden ones put back, each after the tile it followed.
        {"kept hidden, nothing hidden", S::keepingHidden(abcd, b + a, abcd), b + a},
        {"kept hidden through a move", S::keepingHidden(a + x + b + y + c, c + a + b, abcd), c + a + x + b + y},
        {"kept hidden, the one before it removed", S::keepingHidden(a + b + x + c, a + c, abcd), a + x + c},
        {"kept hidden, the first removed", S::keepingHidden(a + x + b, b, abcd), x + b},
        {"kept hidden through a remove", S::keepingHidden(a + x + b + c, a + c, abcd), a + x + c},
        {"kept hidden through an add", S::keepingHidden(x + a + y, a + d, abcd), x + a + y + d},
        {"kept hidden, all shown removed", S::keepingHidden(a + x + b, {}, abcd), x},
        {"kept hidden, none shown before", S::keepingHidden(x + y, c, abcd), x + y + c},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.result, k.expected) << k.name;
}
