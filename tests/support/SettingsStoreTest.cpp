/*
 * Checks how settings are read, stored and announced, and how launch at login is kept as a desktop
 * autostart entry instead of a stored key. Each fixture test has its own temporary folder, holding
 * both the defaults file and the entry. A table of properties drives the general tests through
 * Qt's property system. Login changes finish on the thread pool and report back through the event
 * loop, so the tests call settle() before checking an outcome, or flush() to finish the change at
 * once.
 */
#include "Log.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {
struct PropertyCase {
    const char *name;
    QVariant defaultValue;
    QByteArray wrongTypeJson; // stored under the key, must read as the default
    QVariant otherValue; // a valid non-default value
};

// The wrong values are near misses that a lenient conversion would accept, such as 1 for a bool or
// a quoted "100" for a number. otherValue must differ from the default, or the write tests could
// not tell a stored value from a fallback.
const PropertyCase kProperties[] = {
    {"openOnHover", true, "1", false},
    {"autoShelfScreenshots", true, "\"no\"", false},
    {"screenshotFlash", true, "0", false},
    {"screenshotHotkey", true, "null", false},
    {"showOnAllDisplays", false, "\"true\"", true},
    {"clipboardLimit", 50, "\"100\"", 100},
    {"keepAwake", false, "[true]", true},
    {"windowSnapping", true, "{}", false},
    {"showMusicInNotch", false, "1", true},
    {"autoHidePausedMedia", true, "\"false\"", false},
    {"externalNotchStyle", QVariant::fromValue(ExternalNotchStyle::Pill), "\"oval\"",
     QVariant::fromValue(ExternalNotchStyle::Full)},
    {"bloomIntensity", 1.0, "true", 0.25},
    {"hasLaunchedBefore", false, "1", true},
};

}

namespace settingsstore_tests {
using Store = ::SettingsStore;

// Has the name of the class under test and hides it inside this namespace; the tests reach that
// class through the Store alias.
class SettingsStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString defaultsPath() const { return dir.path() + "/defaults.json"; }
    QString autostartPath() const { return dir.path() + "/autostart/halyn.desktop"; }

    // Returns what is on disk, not what the object holds in memory, so synchronize() has to come
    // first. A file that cannot be opened gives an empty object.
    QJsonObject fileObject(UserDefaults &d)
    {
        d.synchronize();
        QFile f(defaultsPath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    // Replaces the whole file with this one key. The value is spliced in as it stands, so a string
    // needs its own quotes in json. Tests create the UserDefaults afterwards, so that it starts
    // from this content. A failed ASSERT here ends only this helper, not the calling test.
    void storeRaw(const char *key, const QByteArray &json)
    {
        QFile f(defaultsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"" + QByteArray(key) + "\": " + json + "}");
    }
};

namespace {
// The login entry is written on the pool; its outcome comes back through the event loop.
void settle()
{
    // The pool must be done before events are processed, or an outcome posted later would stay in
    // the queue and the signal counts would come up short.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}
}

TEST_F(SettingsStore, AFreshDomainReadsEveryDefaultAndHoldsNoKey)
{
    UserDefaults defaults(defaultsPath());
    Store store(defaults, autostartPath());
    // propertyOffset() leaves out the inherited properties, so one added to the store without a
    // row in the table fails here.
    EXPECT_EQ(store.metaObject()->propertyCount() - store.metaObject()->propertyOffset(), int(std::size(kProperties)));
    for (const PropertyCase &c : kProperties) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.property(c.name), c.defaultValue);
        EXPECT_FALSE(defaults.contains(c.name));
    }
    store.setClipboardLimit(100);
    const QJsonObject onDisk = fileObject(defaults);
    EXPECT_EQ(onDisk.keys(), QStringList{"clipboardLimit"});
    EXPECT_EQ(onDisk.value("clipboardLimit").toInteger(), 100);
}

TEST_F(SettingsStore, AStoredValueOfAnotherTypeReadsAsTheDefaultAndIsReplacedOnWrite)
{
    for (const PropertyCase &c : kProperties) {
        SCOPED_TRACE(c.name);
        storeRaw(c.name, c.wrongTypeJson);
        UserDefaults defaults(defaultsPath());
        Store store(defaults, autostartPath());
        ASSERT_TRUE(defaults.contains(c.name));
        EXPECT_EQ(store.property(c.name), c.defaultValue);
        ASSERT_TRUE(store.setProperty(c.name, c.otherValue));
        EXPECT_EQ(store.property(c.name), c.otherValue);
        // A second store over the same defaults must see the value too, which shows that it was
        // not merely kept inside the first store.
        EXPECT_EQ(Store(defaults, autostartPath()).property(c.name), c.otherValue);
    }
}

TEST_F(SettingsStore, EveryWriteNotifiesEvenWhenTheValueIsUnchanged)
{
    UserDefaults defaults(defaultsPath());
    Store store(defaults, autostartPath());
    QSignalSpy spy(&store, &Store::changed);
    for (const PropertyCase &c : kProperties) {
        SCOPED_TRACE(c.name);
        const int before = spy.count();
        // The store already reads as the default here, so one that skipped equal values would send
        // no signal and fail.
        ASSERT_TRUE(store.setProperty(c.name, c.defaultValue));
        EXPECT_EQ(spy.count(), before + 1);
        EXPECT_TRUE(defaults.contains(c.name)); // a default once written is stored
        ASSERT_TRUE(store.setProperty(c.name, c.otherValue));
        EXPECT_EQ(spy.count(), before + 2);
        EXPECT_EQ(store.property(c.name), c.otherValue);
    }
}

TEST_F(SettingsStore, StyleIsStoredAsItsRawStringAndUnknownStringsReadAsPill)
{
    struct Case {
        QByteArray stored;
        ExternalNotchStyle expected;
    };
    // Matching is exact: "Full" with a capital and the empty string fall back to Pill, and so does
    // the bare number 2, which is not a string.
    const Case cases[] = {{"\"hidden\"", ExternalNotchStyle::Hidden}, {"\"full\"", ExternalNotchStyle::Full},
                          {"\"pill\"", ExternalNotchStyle::Pill},     {"\"Full\"", ExternalNotchStyle::Pill},
                          {"\"\"", ExternalNotchStyle::Pill},         {"2", ExternalNotchStyle::Pill}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        storeRaw("externalNotchStyle", c.stored);
        UserDefaults defaults(defaultsPath());
        EXPECT_EQ(Store(defaults, autostartPath()).externalNotchStyle(), c.expected);
    }

    UserDefaults defaults(defaultsPath());
    Store store(defaults, autostartPath());
    store.setExternalNotchStyle(ExternalNotchStyle::Hidden);
    EXPECT_EQ(defaults.stringValue("externalNotchStyle"), QString("hidden"));
    QSignalSpy spy(&store, &Store::changed);
    // Not a style, as QML could write it: ignored.
    store.setProperty("externalNotchStyle", 7);
    store.setExternalNotchStyle(ExternalNotchStyle(-1));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(store.externalNotchStyle(), ExternalNotchStyle::Hidden);
}

TEST(ExternalNotchStyle, RawValuesRoundTripAndNothingElseParses)
{
    QStringList raws;
    for (ExternalNotchStyle s : ExternalNotchStyles::allCases()) {
        raws << ExternalNotchStyles::rawValue(s);
        EXPECT_EQ(ExternalNotchStyles::fromRaw(raws.last()), s);
        EXPECT_EQ(ExternalNotchStyles::fromInt(int(s)), s);
    }
    EXPECT_EQ(ExternalNotchStyles::fromInt(-1), std::nullopt);
    EXPECT_EQ(ExternalNotchStyles::fromInt(3), std::nullopt);
    // Pins the stored spellings and the order of allCases(); with a renamed string, files already
    // written would no longer parse.
    EXPECT_EQ(raws, (QStringList{"hidden", "pill", "full"}));
    for (const char *other : {"", "Pill", " pill", "oval"})
        EXPECT_EQ(ExternalNotchStyles::fromRaw(other), std::nullopt) << other;
}

TEST_F(SettingsStore, LaunchAtLoginWritesAnAutostartEntryForThisBinaryAndReadsItBack)
{
    UserDefaults defaults(defaultsPath());
    Store store(defaults, autostartPath());
    QSignalSpy spy(&store, &Store::changed);
    QSignalSpy settled(&store, &Store::launchAtLoginSettled);
    EXPECT_FALSE(store.launchAtLoginEnabled());

    store.setLaunchAtLogin(true);
    EXPECT_FALSE(store.launchAtLoginEnabled()) << "written off the main thread";
    settle();
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(settled.count(), 1);
    EXPECT_TRUE(settled.last().at(0).toBool());
    EXPECT_TRUE(store.launchAtLoginEnabled());
    QFile entry(autostartPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n")) << text.toStdString();
    EXPECT_FALSE(defaults.contains("launchAtLogin")); // not a preference

    store.setLaunchAtLogin(false);
    settle();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(QFile::exists(autostartPath()));
    EXPECT_FALSE(store.launchAtLoginEnabled());
    store.setLaunchAtLogin(false); // already off
    settle();
    ASSERT_EQ(settled.count(), 3);
    // The argument tells whether the wish was carried out, not whether launch at login is on:
    // switching off what is already off still reports true.
    EXPECT_TRUE(settled.last().at(0).toBool());

    // A burst of wishes: the newest is the one on disk.
    store.setLaunchAtLogin(true);
    store.setLaunchAtLogin(false);
    store.setLaunchAtLogin(true);
    settle();
    EXPECT_TRUE(store.launchAtLoginEnabled());
    // The quit writes a wish still on its way.
    store.setLaunchAtLogin(false);
    // There is no settle() before this, so flush() itself must have removed the entry by the time
    // it returns.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(QFile::exists(autostartPath()));
}

TEST_F(SettingsStore, AnEntrySwitchedOffByTheDesktopReadsAsDisabled)
{
    UserDefaults defaults(defaultsPath());
    Store store(defaults, autostartPath());
    for (const char *line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        SCOPED_TRACE(line);
        store.setLaunchAtLogin(true);
        settle();
        QFile f(autostartPath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(line) + "\n");
        f.close();
        EXPECT_FALSE(store.launchAtLoginEnabled());
    }
}

TEST_F(SettingsStore, AFailedLoginItemChangeLogsOneLineNotifiesAndReturnsFalse)
{
    QStringList lines;
    Log::setSinkForTesting([&](const QString &line) { lines << line; });
    UserDefaults defaults(defaultsPath());

    // The autostart folder cannot be made: a file stands in its place.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Store refused(defaults, dir.path() + "/blocked/halyn.desktop");
    QSignalSpy spy(&refused, &Store::changed);
    QSignalSpy settled(&refused, &Store::launchAtLoginSettled);
    refused.setLaunchAtLogin(true);
    settle();
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(settled.count(), 1);
    EXPECT_FALSE(settled.last().at(0).toBool());
    EXPECT_FALSE(refused.launchAtLoginEnabled());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("Halyn: saving the launch-at-login entry failed: cannot create folder "))
        << lines.first().toStdString();
    EXPECT_FALSE(refused.flush()) << "still refused at quit";

    // The entry cannot be removed: a non-empty folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(autostartPath() + "/inner"));
    Store stuck(defaults, autostartPath());
    QSignalSpy stuckSettled(&stuck, &Store::launchAtLoginSettled);
    stuck.setLaunchAtLogin(false);
    settle();
    ASSERT_EQ(stuckSettled.count(), 1);
    EXPECT_FALSE(stuckSettled.last().at(0).toBool());
    // Three failures have been reported by now, the first save, the flush and this removal, but
    // only two lines are logged.
    EXPECT_EQ(lines.size(), 2);
    // The sink captures the local list by reference, so it is taken out before the list goes.
    Log::setSinkForTesting({});
}

TEST_F(SettingsStore, TheLoginEntryNamesTheInstalledProgramWhenThereIsOne)
{
    // The installed path is chosen only when it is an executable file; otherwise the running path
    // is kept. The same path is tried missing, then present but not executable, then executable.
    const QString installed = dir.path() + "/bin/halyn";
    const QString running = "/home/me/src/halyn/build/src/app/halyn";
    EXPECT_EQ(Store::autostartProgram(running, installed), running) << "not installed";
    QDir().mkpath(dir.path() + "/bin");
    QFile program(installed);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    EXPECT_EQ(Store::autostartProgram(running, installed), running) << "not executable";
    ASSERT_TRUE(program.setPermissions(program.permissions() | QFile::ExeOwner));
    EXPECT_EQ(Store::autostartProgram(running, installed), installed);
    // Folders normally carry the execute permission as well, so testing that bit alone would not
    // be enough.
    EXPECT_EQ(Store::autostartProgram(running, dir.path() + "/bin"), running) << "a folder is no program";
    EXPECT_EQ(Store::autostartProgram(running, QString()), running);
}

TEST_F(SettingsStore, ProgramPathsAreQuotedAndEscapedForDesktopEntries)
{
    struct Case {
        const char *program;
        const char *exec;
    };
    // Two layers of escaping add up. Inside the quotes, a quote, backtick, dollar or backslash
    // gets a backslash in front; then each backslash is doubled, as string values in desktop
    // entries require. So a"b becomes a\"b and then a\\"b, and a single backslash becomes two and
    // then four. A percent sign is doubled because a single one starts a field code, while spaces
    // and semicolons need only the surrounding quotes.
    const Case cases[] = {
        {"/usr/bin/halyn", R"("/usr/bin/halyn")"},
        {"/opt/My Apps/halyn", R"("/opt/My Apps/halyn")"},
        {"/tmp/a\"b", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME`x`", R"("/tmp/\\$HOME\\`x\\`")"},
        {"/tmp/back\\slash", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%/h;rm", R"("/tmp/100%%/h;rm")"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Store::desktopEntryExec(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
}
}
