/*
 * Checks how the launcher turns a catalogue of desktop entries into a sorted app list, and when it
 * scans again. The AppLauncherOnXdg tests read real files through GIO and inotify from a private
 * folder tree, set up once for the process. The AppLauncher tests use a scripted catalogue and
 * mostly look at order: scans wait in a held runner, so a test chooses when, and in which order,
 * they finish relative to changes, stops and the launcher's end.
 */
#include "AppLauncher.h"
#include "DesktopEntries.h"
#include "HeldRunner.h"
#include "InotifyFolderWatcher.h"
#include "ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A catalogue whose list the test sets, with the change notices it fires by hand.
class ScriptedEntries final : public DesktopEntries {
public:
    Availability availability() const override { return state; }
    QList<DesktopEntry> all() const override { return list; }
    // Keeps a single callback: a new watch replaces it, and destroying a watch clears it. A test
    // can thus tell from an empty notify that the launcher has let go, and from the count, which
    // never falls, how often it began to watch. The watch refers back to this object, so the
    // entries must outlive it.
    std::unique_ptr<DesktopEntriesWatch> watch(std::function<void()> changed) override
    {
        ++watches;
        notify = changed;
        struct Watch final : DesktopEntriesWatch {
            explicit Watch(ScriptedEntries &e) : entries(e) {}
            ~Watch() override { entries.notify = nullptr; }
            ScriptedEntries &entries;
        };
        return std::make_unique<Watch>(*this);
    }
    QList<DesktopEntry> list;
    Availability state = Availability::Read;
    std::function<void()> notify;
    int watches = 0;
};

// Stands in for starting programs: it notes the id and never calls the completion callback.
class RecordingLauncher final : public DesktopLauncher {
public:
    void launch(const QString &id, std::function<void(bool)>) override { launched << id; }
    QStringList launched;
};

// The program's catalogue over GIO, once it has read the test's folders.
struct ReadCatalogue {
    // Reading finishes through the event loop, so the wait spins it for up to 10 s. EXPECT is used
    // because googletest's ASSERT returns from the function, which a constructor does not allow.
    ReadCatalogue()
    {
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return entries.availability() == DesktopEntries::Availability::Read; }, 10000));
    }
    // The changes the folder watcher told of, read once they settle.
    bool readAgain()
    {
        // Two clocks meet here: the file change arrives in real time, while the settle delay it
        // starts runs on the manual scheduler. So wait for the delay to be pending, then step over
        // it. False means no change was noticed within 10 s.
        if (!QTest::qWaitFor([this] { return scheduler.pendingCount() > 0; }, 10000))
            return false;
        scheduler.advance(DesktopCatalogue::settle);
        return true;
    }
    // The scheduler and the folder watcher come before the catalogue that uses them, so they are
    // built first and destroyed last.
    ManualScheduler scheduler;
    InotifyFolderWatcher folders;
    DesktopCatalogue entries{scheduler,
                             std::make_shared<GioDesktopDatabase>(GioDesktopDatabase::Folders::standard(), &folders)};
};

QStringList names(const AppLauncher &launcher)
{
    QStringList list;
    for (const AppLauncher::App &app : launcher.apps())
        list << app.name;
    return list;
}

void write(const QString &path, const QByteArray &text)
{
    // The applications folders do not exist yet in a fresh tree. A failed open ends this helper
    // with a recorded failure, but the calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The extra lines land in the same [Desktop Entry] group and should bring their own line ends.
QByteArray entry(const char *name, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + QByteArray(name) + "\nExec=/bin/true\n" + extra;
}

// A private XDG tree: one system folder (XDG_DATA_DIRS) and the user's (XDG_DATA_HOME), set
// before GIO reads the folders, which it does once per process.
class XdgTree : public testing::Environment {
public:
    // Runs before the first test. XDG_DATA_HOME is read here, not set, so it must already point to
    // a private folder when the program starts; the override entry, and later the added one, are
    // written there.
    void SetUp() override
    {
        qputenv("XDG_DATA_DIRS", system.path().toUtf8());
        // Decides the two desktop rules below: as GNOME, an entry shown only in KDE and one not
        // shown in GNOME both drop out.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        const QString apps = system.filePath("applications/");
        write(apps + "zeta.desktop", entry("zeta"));
        write(apps + "org.example.Alpha.desktop", entry("Alpha", "Icon=alpha\n"));
        write(apps + "beta.desktop", entry("beta"));
        write(apps + "nodisplay.desktop", entry("NoDisplay", "NoDisplay=true\n"));
        write(apps + "hidden.desktop", entry("Hidden", "Hidden=true\n"));
        write(apps + "kde-only.desktop", entry("KDE Only", "OnlyShowIn=KDE;\n"));
        write(apps + "not-gnome.desktop", entry("Not GNOME", "NotShowIn=GNOME;\n"));
        write(apps + "missing.desktop", entry("Missing", "TryExec=/nonexistent/halyn-test-program\n"));
        write(apps + "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
        // The same file name stands in both folders, so the two share an id and the user's copy
        // wins. The twins are the opposite case: two ids with one name, and both stay listed.
        write(apps + "override.desktop", entry("System Override"));
        write(apps + "twin-a.desktop", entry("Twin"));
        write(apps + "twin-b.desktop", entry("Twin"));
        write(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/override.desktop", entry("User Override"));
    }
    QTemporaryDir system;
};
// Registered during static initialisation, before the tests run. googletest owns the environment
// and deletes it, so the pointer must not be deleted here.
XdgTree *tree = static_cast<XdgTree *>(testing::AddGlobalTestEnvironment(new XdgTree));
}

TEST(AppLauncherOnXdg, ListsWhatTheDesktopShowsSortedByName)
{
    ReadCatalogue catalogue;
    RecordingLauncher opener;
    auto runner = std::make_shared<HeldRunner>();
    AppLauncher launcher(catalogue.entries, opener, runner);
    launcher.start();
    // With the catalogue already read, start queues one scan at once, and the list counts as
    // scanned only when that scan is finished.
    ASSERT_EQ(runner->held(), 1);
    EXPECT_FALSE(launcher.isScanned());
    runner->finishNext();
    EXPECT_TRUE(launcher.isScanned());
    // Of the twelve system entries six are left out by their own settings. The order ignores case:
    // by plain character codes beta would come after User Override.
    EXPECT_EQ(names(launcher), (QStringList{"Alpha", "beta", "Twin", "Twin", "User Override", "zeta"}));
    const auto alpha = launcher.apps().first();
    EXPECT_EQ(alpha.id, "org.example.Alpha");
    EXPECT_EQ(alpha.iconName, "alpha");
    // beta names no icon, so it gets the generic one.
    EXPECT_EQ(launcher.apps().at(1).iconName, "application-x-executable");
    EXPECT_EQ(launcher.appsModel()->count(), 6);
    EXPECT_EQ(launcher.appsModel()->keyAt(4), "override");
    launcher.stop();
}

TEST(AppLauncherOnXdg, AddingAndRemovingAnEntryRescans)
{
    ReadCatalogue catalogue;
    RecordingLauncher opener;
    AppLauncher launcher(catalogue.entries, opener, std::make_shared<ThreadPoolRunner>());
    QSignalSpy changed(&launcher, &AppLauncher::appsChanged);
    launcher.start();
    // The first list must be in before the file is written, or its signal could be taken for the
    // rescan.
    ASSERT_TRUE(changed.wait(10000));
    const QString path = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/org.example.Added.desktop";
    write(path, entry("Added Later"));
    ASSERT_TRUE(catalogue.readAgain()) << "no change told after an entry was added";
    // GIO's own notice may follow ours and be read again once it settles.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A late notice starts another settle delay that manual time would never end by
            // itself, so each poll steps over a pending one.
            if (catalogue.scheduler.pendingCount() > 0)
                catalogue.scheduler.advance(DesktopCatalogue::settle);
            return !(!names(launcher).contains("Added Later"));
        },
        10000))
        << "no rescan after an entry was added";
    // Removing the file also puts the shared tree back as the listing test expects it.
    QFile::remove(path);
    ASSERT_TRUE(catalogue.readAgain()) << "no change told after an entry was removed";
    // GIO's own notice may follow ours and be read again once it settles.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (catalogue.scheduler.pendingCount() > 0)
                catalogue.scheduler.advance(DesktopCatalogue::settle);
            return !(names(launcher).contains("Added Later"));
        },
        10000))
        << "no rescan after an entry was removed";
    launcher.stop();
}

TEST(AppLauncher, OneWatchPerModelWhileWatched)
{
    ScriptedEntries entries;
    RecordingLauncher opener;
    auto runner = std::make_shared<HeldRunner>();
    AppLauncher launcher(entries, opener, runner);
    {
        // Two tokens share one catalogue watch and one scan, and the watch lasts until the second
        // token is gone too.
        WatchToken first = launcher.watch();
        WatchToken second = launcher.watch();
        EXPECT_EQ(entries.watches, 1);
        EXPECT_EQ(runner->held(), 1);
        first.reset();
        EXPECT_TRUE(launcher.isWatchingEntries());
    }
    EXPECT_FALSE(launcher.isWatchingEntries());
    EXPECT_FALSE(entries.notify);
    // The next visit watches and scans afresh.
    entries.list = {{"a", "A", {}, true}};
    WatchToken again = launcher.watch();
    EXPECT_EQ(entries.watches, 2);
    // The first visit's scan was never finished and still sits at index 0, so the new one is the
    // last held: of 2, index 1.
    runner->finish(runner->held() - 1);
    EXPECT_EQ(names(launcher), QStringList{"A"});
}

TEST(AppLauncher, AnOlderScanNeverReplacesANewerOne)
{
    ScriptedEntries entries;
    RecordingLauncher opener;
    auto runner = std::make_shared<HeldRunner>();
    AppLauncher launcher(entries, opener, runner);
    entries.list = {{"old", "Old", {}, true}};
    launcher.start();
    entries.list = {{"new", "New", {}, true}};
    entries.notify(); // a change while the first scan runs: a second scan
    ASSERT_EQ(runner->held(), 2);
    // The newer scan finishes first. When the older one comes in afterwards it must neither change
    // the list nor send appsChanged.
    runner->finish(1);
    EXPECT_EQ(names(launcher), QStringList{"New"});
    QSignalSpy changed(&launcher, &AppLauncher::appsChanged);
    runner->finishNext();
    EXPECT_EQ(names(launcher), QStringList{"New"});
    EXPECT_EQ(changed.count(), 0);
}

TEST(AppLauncher, AScanThatOutlivesItsVisitOrItsModelIsDropped)
{
    ScriptedEntries entries;
    entries.list = {{"a", "A", {}, true}};
    RecordingLauncher opener;
    auto runner = std::make_shared<HeldRunner>();
    {
        AppLauncher launcher(entries, opener, runner);
        launcher.start();
        launcher.stop();
        // The scan ends after stop, so its result is dropped and the launcher does not even count
        // as scanned.
        runner->finishNext();
        EXPECT_TRUE(launcher.apps().isEmpty());
        EXPECT_FALSE(launcher.isScanned());
        // Leaves a second scan in the runner as the launcher is destroyed at the end of the block.
        launcher.start();
    }
    runner->finishNext(); // the model is gone: nothing to apply to, nothing crashes
    EXPECT_EQ(runner->held(), 0);
}

TEST(AppLauncher, AScanThatFindsNothingCountsAsScanned)
{
    ScriptedEntries entries;
    RecordingLauncher opener;
    auto runner = std::make_shared<HeldRunner>();
    AppLauncher launcher(entries, opener, runner);
    // The list goes from empty to empty, so this signal is what tells a view that loading is over.
    QSignalSpy scanned(&launcher, &AppLauncher::scannedChanged);
    launcher.start();
    runner->finishNext();
    EXPECT_TRUE(launcher.isScanned());
    EXPECT_EQ(scanned.count(), 1);
    EXPECT_TRUE(launcher.apps().isEmpty());
}

// While the catalogue reads, nothing is scanned ("Loading"); its notice scans. A catalogue that
// gave up says so at once, and a late read still lists the apps.
TEST(AppLauncher, WaitsForTheCatalogueAndSaysWhenItCouldNotBeRead)
{
    ScriptedEntries entries;
    entries.state = DesktopEntries::Availability::Reading;
    RecordingLauncher opener;
    auto runner = std::make_shared<HeldRunner>();
    AppLauncher launcher(entries, opener, runner);
    launcher.start();
    EXPECT_EQ(runner->held(), 0);
    EXPECT_FALSE(launcher.isScanned());

    // Giving up ends the loading state without a scan: scanned and unreadable turn true while the
    // runner stays empty. The watch is kept, which is why the later notice can still bring the
    // apps and clear the unreadable state.
    entries.state = DesktopEntries::Availability::Unavailable;
    entries.notify();
    EXPECT_EQ(runner->held(), 0);
    EXPECT_TRUE(launcher.isScanned());
    EXPECT_TRUE(launcher.isUnreadable());

    entries.state = DesktopEntries::Availability::Read;
    entries.list = {{"a", "A", {}, true}};
    entries.notify();
    runner->finishNext();
    EXPECT_FALSE(launcher.isUnreadable());
    EXPECT_EQ(names(launcher), QStringList{"A"});
}
