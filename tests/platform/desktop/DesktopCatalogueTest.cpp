#include "BackgroundRunner.h"
#include "DesktopEntries.h"
#include "FakeFolderWatcher.h"
#include "ManualScheduler.h"
#include "UrlOpener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
// Held shut until opened: what a read or a launch stuck in open() on a FIFO looks like.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_open.wait(lock, [this] { return m_opened; });
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_opened = true;
        }
        m_open.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    bool m_opened = false;
};

DesktopEntry app(const QString &id, const QString &name)
{
    DesktopEntry entry;
    entry.id = id;
    entry.name = name;
    return entry;
}

// A database whose reads and launches wait at their gates (open unless a test shuts them); it
// counts what ran, and its change notices are fired by hand.
class FakeDatabase final : public DesktopDatabase {
public:
    DesktopSnapshot read() override
    {
        ++reads;
        if (readGate)
            readGate->wait();
        returned = true;
        std::lock_guard lock(mutex);
        return snapshot;
    }
    bool launch(const QString &id, const QList<QUrl> &uris, const QByteArray &) override
    {
        if (launchGate)
            launchGate->wait();
        std::lock_guard lock(mutex);
        launched << id + (uris.isEmpty() ? QString() : u' ' + uris.first().toString());
        return true;
    }
    QString inTheWay() override
    {
        std::lock_guard lock(mutex);
        return obstacle;
    }
    std::unique_ptr<DesktopEntriesWatch> follow(std::function<void()> changed) override
    {
        notify = std::move(changed);
        return std::make_unique<DesktopEntriesWatch>();
    }
    void setObstacle(const QString &path)
    {
        std::lock_guard lock(mutex);
        obstacle = path;
        snapshot.unreadable = path;
    }

    DesktopSnapshot snapshot;
    std::shared_ptr<Gate> readGate;
    std::shared_ptr<Gate> launchGate;
    std::atomic<int> reads{0};
    std::atomic<bool> returned{false};
    std::mutex mutex;
    QStringList launched;
    QString obstacle;
    std::function<void()> notify;
};

bool readIn(const DesktopEntries &catalogue)
{
    return QTest::qWaitFor([&] { return catalogue.availability() == DesktopEntries::Availability::Read; }, 10000);
}
}

// A read that never returns (GIO blocked in open() on a FIFO in the applications folder, holding
// its lock): every query answers at once from nothing, the catalogue gives up and says so,
// launches and opening fail at once, and dropping it does not wait for the stuck thread; the
// quit's bounded wait sees the read.
TEST(DesktopCatalogue, AStuckReadNeverHoldsTheMainThreadNorItsEnd)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    auto gate = std::make_shared<Gate>();
    database->readGate = gate;
    database->snapshot.entries = {app("late", "Late")};
    {
        DesktopCatalogue catalogue(scheduler, database);
        int changes = 0;
        const auto watch = catalogue.watch([&] { ++changes; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return database->reads == 1; }, 10000));
        EXPECT_EQ(catalogue.availability(), DesktopEntries::Availability::Reading);
        EXPECT_TRUE(catalogue.all().isEmpty());
        EXPECT_FALSE(catalogue.entry("late"));
        EXPECT_FALSE(catalogue.defaultFor("inode/directory"));
        EXPECT_TRUE(catalogue.handlersFor("text/plain").isEmpty());

        scheduler.advance(DesktopCatalogue::giveUp);
        EXPECT_EQ(catalogue.availability(), DesktopEntries::Availability::Unavailable);
        EXPECT_EQ(changes, 1);
        std::optional<bool> answer;
        catalogue.launch("late", {}, {}, [&](bool launched) { answer = launched; });
        EXPECT_EQ(answer, false);
        DesktopUrlOpener opener(QDBusConnection(QStringLiteral("halyn-no-bus")), catalogue);
        QTemporaryDir folder;
        EXPECT_FALSE(opener.openFolder(folder.path()));
        EXPECT_FALSE(opener.openWeb(QUrl("https://example.org")));

        // A change notice while the read is stuck starts no second one.
        database->notify();
        QCoreApplication::processEvents();
        EXPECT_EQ(database->reads, 1);
    }
    EXPECT_FALSE(database->returned); // dropped while the read was still stuck
    EXPECT_FALSE(ThreadPoolRunner::waitForAll(std::chrono::milliseconds(50))) << "the quit's wait sees the read";
    gate->open();
    ASSERT_TRUE(ThreadPoolRunner::waitForAll(std::chrono::seconds(10)));
    EXPECT_TRUE(database->returned);
    QCoreApplication::processEvents(); // the late answer is dropped with the catalogue
    EXPECT_EQ(database->reads, 1);
}

// A read that comes back after the catalogue gave up is still taken.
TEST(DesktopCatalogue, ALateReadIsStillTaken)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    auto gate = std::make_shared<Gate>();
    database->readGate = gate;
    database->snapshot.entries = {app("late", "Late")};
    DesktopCatalogue catalogue(scheduler, database);
    scheduler.advance(DesktopCatalogue::giveUp);
    ASSERT_EQ(catalogue.availability(), DesktopEntries::Availability::Unavailable);
    gate->open();
    ASSERT_TRUE(readIn(catalogue));
    EXPECT_EQ(catalogue.entry("late")->name, "Late");
}

// Queries answer from the kept read: the default first, a type no entry names from its parent
// types; a change reads again, one read at a time.
TEST(DesktopCatalogue, AnswersFromTheKeptReadAndItsParentTypes)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    database->snapshot.entries = {app("editor", "Editor"), app("viewer", "Viewer"), app("files", "Files")};
    database->snapshot.handlers = {{"text/plain", {"viewer", "editor"}}, {"inode/directory", {"files"}}};
    database->snapshot.defaults = {{"text/plain", "editor"}, {"inode/directory", "files"}};
    DesktopCatalogue catalogue(scheduler, database);
    ASSERT_TRUE(readIn(catalogue));

    const auto ids = [](const QList<DesktopEntry> &entries) {
        QStringList list;
        for (const DesktopEntry &entry : entries)
            list << entry.id;
        return list;
    };
    EXPECT_EQ(ids(catalogue.handlersFor("text/plain")), (QStringList{"editor", "viewer"}));
    EXPECT_EQ(ids(catalogue.handlersFor("text/x-csrc")), (QStringList{"editor", "viewer"}));
    EXPECT_EQ(catalogue.defaultFor("text/x-csrc")->id, "editor");
    EXPECT_FALSE(catalogue.defaultFor("image/png"));
    EXPECT_TRUE(catalogue.handlersFor("image/png").isEmpty());
    EXPECT_EQ(catalogue.entry("files")->name, "Files");
    EXPECT_EQ(catalogue.all().size(), 3);

    auto gate = std::make_shared<Gate>();
    database->readGate = gate;
    database->snapshot.entries.append(app("added", "Added"));
    database->notify();
    scheduler.advance(DesktopCatalogue::settle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return database->reads == 2; }, 10000));
    database->notify(); // during the read: one more after it
    scheduler.advance(DesktopCatalogue::settle);
    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return database->reads == 3 && catalogue.entry("added"); }, 10000));
    EXPECT_EQ(database->reads, 3);
}

// A launch runs on the catalogue's thread; one that does not answer in time is reported failed,
// and its late answer is dropped.
TEST(DesktopCatalogue, ALaunchThatDoesNotAnswerIsGivenUp)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    database->snapshot.entries = {app("files", "Files")};
    DesktopCatalogue catalogue(scheduler, database);
    ASSERT_TRUE(readIn(catalogue));

    QList<bool> answers;
    catalogue.launch("files", {QUrl("file:///tmp")}, {}, [&](bool launched) { answers << launched; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 10000));
    EXPECT_EQ(answers, QList<bool>{true});

    auto gate = std::make_shared<Gate>();
    database->launchGate = gate;
    catalogue.launch("files", {}, {}, [&](bool launched) { answers << launched; });
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1);
    scheduler.advance(DesktopCatalogue::giveUp);
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    gate->open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(database->mutex);
            return database->launched.size() == 2;
        },
        10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    EXPECT_EQ(database->launched.first(), "files file:///tmp");
}

// A read the database refused (a FIFO where an entry was) is unavailable at once, with no wait;
// the next look (a new watch) reads again and finds it cleared up.
TEST(DesktopCatalogue, ARefusedReadIsUnavailableAtOnceAndTheNextLookReadsAgain)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    database->snapshot.unreadable = "/home/u/.local/share/applications/x.desktop";
    DesktopCatalogue catalogue(scheduler, database);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return catalogue.availability() == DesktopEntries::Availability::Unavailable; }, 10000));
    EXPECT_EQ(database->reads, 1);

    database->snapshot = {};
    database->snapshot.entries = {app("files", "Files")};
    const auto watch = catalogue.watch([] {});
    ASSERT_TRUE(readIn(catalogue));
    EXPECT_EQ(database->reads, 2);
    EXPECT_EQ(catalogue.entry("files")->name, "Files");
}

// A burst of change notices (a program saving file after file) is one read, once they settle.
TEST(DesktopCatalogue, ABurstOfChangesIsOneRead)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    DesktopCatalogue catalogue(scheduler, database);
    ASSERT_TRUE(readIn(catalogue));
    for (int i = 0; i < 5; ++i) {
        database->notify();
        scheduler.advance(DesktopCatalogue::settle / 10);
    }
    EXPECT_EQ(scheduler.pendingCount(), 1); // the one read to come
    QCoreApplication::processEvents();
    EXPECT_EQ(database->reads, 1);
    database->snapshot.entries = {app("added", "Added")};
    scheduler.advance(DesktopCatalogue::settle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(catalogue.entry("added")); }, 10000));
    EXPECT_EQ(database->reads, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// A file that gets in the way during a run (a FIFO at mimeapps.list, which GIO reads again before
// a launch once it changed) is found before the launch, which never reaches the database: opening
// says the applications couldn't be read. Once the file is gone, the change reads again and
// opening works.
TEST(DesktopCatalogue, AFileInTheWayOfALaunchIsUnreadUntilItGoes)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    database->snapshot.entries = {app("browser", "Browser")};
    database->snapshot.defaults = {{"x-scheme-handler/https", "browser"}};
    DesktopCatalogue catalogue(scheduler, database);
    ASSERT_TRUE(readIn(catalogue));
    DesktopUrlOpener opener(QDBusConnection(QStringLiteral("halyn-no-bus")), catalogue);
    int changes = 0;
    const auto watch = catalogue.watch([&] { ++changes; });

    const DesktopSnapshot kept = database->snapshot;
    database->setObstacle("/home/u/.config/mimeapps.list");
    std::optional<OpenOutcome> outcome;
    const auto told = [&](OpenOutcome o) { outcome = o; };
    opener.openWeb(QUrl("https://example.org/a"), told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome, OpenOutcome::unreadApplications);
    EXPECT_EQ(catalogue.availability(), DesktopEntries::Availability::Unavailable);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(catalogue.entry("browser")->name, "Browser"); // what was read still answers
    outcome.reset();
    opener.openWeb(QUrl("https://example.org/b"), told);
    EXPECT_EQ(outcome, OpenOutcome::unreadApplications);
    {
        std::lock_guard lock(database->mutex);
        EXPECT_TRUE(database->launched.isEmpty());
    }

    // The FIFO removed: the folder's notice reads again.
    {
        std::lock_guard lock(database->mutex);
        database->obstacle.clear();
        database->snapshot = kept;
    }
    database->notify();
    scheduler.advance(DesktopCatalogue::settle);
    ASSERT_TRUE(readIn(catalogue));
    outcome.reset();
    opener.openWeb(QUrl("https://example.org/c"), told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome, OpenOutcome::opened);
}

// GIO's database follows only the files that decide applications and defaults: a desktop's other
// settings written beside mimeapps.list (kdeglobals) read nothing again. An applications folder
// made later is awaited in its data folder, then followed.
TEST(GioDesktopDatabase, FollowsOnlyTheFilesThatDecideApplications)
{
    FakeFolderWatcher folders;
    const GioDesktopDatabase::Folders xdg{"/home/u/.local/share", {"/usr/share"}, "/home/u/.config", {"/etc/xdg"}};
    folders.missing = {"/home/u/.local/share/applications"};
    GioDesktopDatabase database(xdg, &folders);
    int changes = 0;
    auto watch = database.follow([&] { ++changes; });
    using Change = FolderWatcher::Change;
    const struct {
        const char *folder;
        const char *name;
        FolderWatcher::Changes what;
        bool isFolder;
        bool told;
    } cases[] = {
        {"/home/u/.config", "kdeglobals", Change::written, false, false},
        {"/home/u/.config", "kwinrc", Change::created, false, false},
        {"/home/u/.config", "mimeapps.list", Change::written, false, true},
        {"/home/u/.config", "mimeapps.list", Change::removed, false, true},
        {"/home/u/.config", "kde-mimeapps.list", Change::created, false, true},
        {"/home/u/.config", "autostart", Change::created, true, false},
        {"/etc/xdg", "gnome-mimeapps.list", Change::written, false, true},
        {"/etc/xdg", "user-dirs.defaults", Change::written, false, false},
        {"/usr/share/applications", "org.example.App.desktop", Change::written, false, true},
        {"/usr/share/applications", "mimeinfo.cache", Change::written, false, true},
        {"/usr/share/applications", "defaults.list", Change::removed, false, true},
        {"/usr/share/applications", "kde4", Change::created, true, true},
        {"/usr/share/applications", "notes.txt", Change::written, false, false},
        {"/home/u/.local/share", "recently-used.xbel", Change::written, false, false},
        {"/home/u/.local/share", "applications", Change::created, true, true},
        {"/home/u/.local/share/applications", "mine.desktop", Change::written, false, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(std::string(each.folder) + "/" + each.name);
        if (QString(each.name) == "applications")
            folders.missing.clear(); // made now
        const int before = changes;
        folders.send(each.folder, each.name, each.what, each.isFolder);
        EXPECT_EQ(changes - before, each.told ? 1 : 0);
    }
    EXPECT_FALSE(folders.isWatching("/home/u/.local/share")); // only until its applications folder came
    watch.reset();
    EXPECT_TRUE(folders.watched.isEmpty());
}

// Opening says truthfully why it did not happen, at once when no application is set up for the
// kind (no file manager for inode/directory), later when the application did not start.
TEST(DesktopUrlOpener, TellsWhyAFolderFileOrLinkDidNotOpen)
{
    ManualScheduler scheduler;
    auto database = std::make_shared<FakeDatabase>();
    database->snapshot.entries = {app("browser", "Browser")};
    database->snapshot.defaults = {{"x-scheme-handler/https", "browser"}};
    DesktopCatalogue catalogue(scheduler, database);
    ASSERT_TRUE(readIn(catalogue));
    DesktopUrlOpener opener(QDBusConnection(QStringLiteral("halyn-no-bus")), catalogue);
    QTemporaryDir folder;

    std::optional<OpenOutcome> outcome;
    const auto told = [&](OpenOutcome o) { outcome = o; };
    EXPECT_FALSE(opener.openFolder(folder.path(), told));
    EXPECT_EQ(outcome, OpenOutcome::noApplication);
    EXPECT_EQ(UrlOpener::failureText(*outcome, OpenTarget::folder, folder.path()),
              "Couldn't open the folder — no file manager is set up. It is at " + folder.path());
    outcome.reset();
    EXPECT_FALSE(opener.openFile(folder.filePath("gone.txt"), told));
    EXPECT_EQ(outcome, OpenOutcome::missing);
    outcome.reset();
    EXPECT_FALSE(opener.openWeb(QUrl("file:///etc/passwd"), told));
    EXPECT_EQ(outcome, OpenOutcome::refused);

    outcome.reset();
    EXPECT_TRUE(opener.openWeb(QUrl("https://example.org/x"), told));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome, OpenOutcome::opened);
    EXPECT_TRUE(UrlOpener::failureText(*outcome, OpenTarget::link, "https://example.org/x").isEmpty());

    auto gate = std::make_shared<Gate>();
    database->launchGate = gate;
    outcome.reset();
    opener.openWeb(QUrl("https://example.org/y"), told);
    scheduler.advance(DesktopCatalogue::giveUp);
    EXPECT_EQ(outcome, OpenOutcome::notStarted);
    gate->open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(database->mutex);
            return database->launched.size() == 2;
        },
        10000));
}
