/*
 * Checks that user actions leave disk work to the thread pool, and that the tool used to check
 * this can be relied on. The first test builds a fresh World for each row of a table, runs the
 * row's action with the pool held and compares the folder tree before and after; it then lets the
 * pool run and asks whether the change arrived and whether the main thread wrote, removed or
 * renamed anything meanwhile. The second test makes removals and renames in several ways, on the
 * pool and then on the main thread, and expects the watch to report the latter alone.
 */
#include "AgentMonitor.h"
#include "ApprovalHook.h"
#include "AtomicFile.h"
#include "BackgroundRunner.h"
#include "CaptureService.h"
#include "DeveloperViewState.h"
#include "FakeCaptureTools.h"
#include "FakeFolderWatcher.h"
#include "FakeScreenshotSource.h"
#include "FakeSystemClipboard.h"
#include "FakeThumbnailer.h"
#include "HeldRunner.h"
#include "MainThreadFileChanges.h"
#include "ManualScheduler.h"
#include "PoolHold.h"
#include "RemindersStore.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "TestFiles.h"
#include "UserDefaults.h"
#include "VdirReminderSource.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {
// Until the pool and what it tells the main thread are done: a landed write makes the tasks
// read their folder again, on the pool too.
void settle()
{
    // One pass is not enough: processEvents() may deliver a result that starts new pool work,
    // whose own result needs another pass. The fixed count keeps work that renews itself from
    // looping here for good.
    for (int round = 0; round < 8; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// Refuses each request to type and never calls the callback, so no keystroke leaves the test.
class NoTyping final : public KeystrokeInjector {
public:
    std::optional<Refusal> type(const QList<Qt::Key> &, std::optional<qint32>, std::function<void(bool)>) override
    {
        return Refusal::untrusted;
    }
};

// Every part whose user actions write a file, over one temporary home.
struct World {
    // The monitor is attached but not started: monitor.start() is itself an action that some rows
    // measure, so they call it themselves.
    World()
    {
        QDir().mkpath(files.projectsDir());
        QDir().mkpath(shelfFiles.drops);
        tasks.start();
        agents.setMonitor(&monitor);
        shelf.load();
    }
    // A destructor's body runs before the members go, so pool work and queued events that still
    // refer to them finish while they exist.
    ~World() { settle(); }
    QString approvals(const QString &name) const { return files.approvals() + QLatin1Char('/') + name; }
    // The heartbeat reads the clock's time.
    bool beating() const
    {
        // Compares the whole text with the manual clock in seconds. Once the clock has moved from
        // 100 to 103, a file still holding 100 no longer counts, so an old heartbeat cannot pass
        // for a new one.
        return TestFiles::readAll(approvals(QStringLiteral("heartbeat")))
               == QByteArray::number(time.now().toSecsSinceEpoch());
    }
    void request(const QString &id) const
    {
        // The id ties request and answer together: "a" gives pending-a.json here, and the approve
        // row then looks for resp-a in the same folder.
        QDir().mkpath(files.approvals());
        QFile f(approvals(QStringLiteral("pending-%1.json").arg(id)));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral(R"({"tool_use_id":"%1","tool_name":"Bash","tool_input":{"command":"ls"}})")
                    .arg(id)
                    .toUtf8());
    }
    const RemindersStore::Reminder *task(const QString &title) const
    {
        // The first match wins, so rows use a title once. Null means no such task, which callers
        // check before they use the pointer.
        for (const RemindersStore::Reminder &r : tasks.reminders()) {
            if (r.title == title)
                return &r;
        }
        return nullptr;
    }
    QString taskFile(const QString &title) const
    {
        const RemindersStore::Reminder *r = task(title);
        // The id serves as the file's path below the reminders folder. A missing task gives an
        // empty path, for which QFileInfo::exists() is false, so the row fails as not landed.
        return r ? reminders + QLatin1Char('/') + r->id : QString();
    }
    // A file (or, with a slash in name, a folder holding one) in the shelf's drops folder,
    // shelved; the path shelved.
    QString shelve(const QString &name)
    {
        // The part before the first slash is what gets shelved. "Folder/inner.txt" shelves
        // drops/Folder and writes drops/Folder/inner.txt; for "drop.png" both paths are the same.
        const QString path = QDir(shelfFiles.drops).filePath(name.section(QLatin1Char('/'), 0, 0));
        const QString file = QDir(shelfFiles.drops).filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        // Closed before add(), so the shelf meets a file whose byte is already on disk.
        f.close();
        shelf.add({path}, false);
        return path;
    }
    bool shelved(const QString &path) const
    {
        // An exact comparison of path strings: callers pass the path in the form the shelf was
        // given.
        return std::any_of(shelf.items().begin(), shelf.items().end(),
                           [&](const ShelfItem &item) { return item.path == path; });
    }
    // A screenshot the tool has written (readable by all, as its umask left it), not yet told.
    const FakeCaptureTools::Screenshot &shoot()
    {
        capture.runScreenshot(false);
        // The tool is launched after a delay on the manual clock. Without this step the fake would
        // hold no screenshot yet and back() would be called on an empty list.
        time.advance(CaptureService::launchDelay);
        const FakeCaptureTools::Screenshot &shot = tools->screenshots.back();
        QFile f(shot.path);
        f.open(QIODevice::WriteOnly);
        f.write(FakeCaptureTools::png({8, 8}));
        f.close();
        // Leaves mode 0604, which the "keep a screenshot" row needs to see changed to 0600. The
        // shot's done() is left for the row to call.
        QFile::setPermissions(shot.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        return shot;
    }

    // Comes first because the members below build their paths from it, and so goes last: the
    // folder is removed after everything that works in it has been destroyed.
    QTemporaryDir dir;
    const QString reminders = dir.filePath(QStringLiteral("Reminders"));
    const QString autostart = dir.filePath(QStringLiteral("autostart/halyn.desktop"));
    ManualScheduler time;
    FakeFolderWatcher folders;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    // ThreadPoolRunner puts this source's work on the real pool, the one PoolHold stops and
    // settle() waits for. One ManualScheduler fills both time parameters, here and in the monitor,
    // shelf and capture, so a single advance() moves them together.
    VdirReminderSource source{reminders, folders, time, time, std::make_shared<ThreadPoolRunner>()};
    RemindersStore tasks{source, defaults, time};
    AgentFiles files{dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("Halyn"))};
    AgentMonitor monitor{
        AgentMonitorBackend{files, std::make_shared<HeldRunner>(), std::make_shared<NoTyping>(), nullptr}, nullptr,
        time, time};
    DeveloperViewState agents;
    SettingsStore settings{defaults, autostart};
    FakeSystemClipboard clipboard;
    FakeThumbnailer thumbnailer;
    FakeScreenshotSource screenshots;
    const ShelfManager::Files shelfFiles{dir.filePath(QStringLiteral("shelf.json")),
                                         dir.filePath(QStringLiteral("ShelfDrops"))};
    ShelfManager shelf{&settings, ShelfManager::Services{clipboard, thumbnailer, screenshots, time, time}, shelfFiles};
    // `capture` owns this object through the unique_ptr made from it on the next line; the raw
    // pointer is kept so rows can reach the fake. It must stay declared before `capture`, whose
    // initialiser reads it.
    FakeCaptureTools *tools = new FakeCaptureTools;
    CaptureService capture{std::unique_ptr<CaptureTools>(tools), time, time, &shelf, nullptr};
};

// What is under `folder`: each file with its mode and bytes, each folder with its mode, so a
// removal, a new folder and a changed mode show as well as a write.
std::map<QString, QByteArray> contents(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDir dir(folder);
    // Without the Hidden filter a dot-named file, such as a temporary left beside its target,
    // would go unnoticed.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // These are Qt's permission flags in octal, not the Unix mode, so the text is good for
        // comparing two snapshots and not for reading as 0600.
        const QByteArray mode = QByteArray::number(int(info.permissions()), 8) + ' ';
        if (info.isDir()) {
            // The closing slash sets a folder's key apart from a file's, so a file replaced by a
            // folder of the same name shows as a change. Empty folders get an entry too.
            files[info.filePath() + QLatin1Char('/')] = mode;
            for (auto &[path, bytes] : contents(info.filePath()))
                files[path] = bytes;
        } else {
            files[info.filePath()] = mode + TestFiles::readAll(info.filePath());
        }
    }
    return files;
}
}

// No user action, nor the agent hooks' refresh at start, nor the agent's heartbeat, writes or
// removes a file on the main thread: the atomic write's fdatasync and rename, the heartbeat's
// rewrite in place, a removal (a whole folder's too), a new folder, a move to the trash and a
// change of mode, run on the pool. Each row drives one path: with the pool
// held, nothing on disk may have changed when the call returns; once the pool ran, the change is
// there, and no write, removal or rename the pool's outcome led to ran on the main thread either
// (AtomicFile's observer, MainThreadFileChanges). A failure names the path and the files it
// wrote or removed.
TEST(MainThreadWrites, NoActionWritesOnTheMainThread)
{
    // One action and its proof. `prepare` may be empty and runs with the pool free; `act` runs
    // with the pool held, so it cannot wait for its own result; `landed` is asked after the pool
    // has finished.
    struct Row {
        const char *path;
        std::function<void(World &)> prepare;
        std::function<void(World &)> act;
        // The change landed (so the row drove the path it names).
        std::function<bool(World &)> landed;
    };
    const Row rows[] = {
        {"add a task (its list made first)",
         {},
         [](World &w) { w.tasks.addReminder(QStringLiteral("Milk"), std::nullopt, std::nullopt); },
         [](World &w) { return w.task(QStringLiteral("Milk")) && QFileInfo::exists(w.taskFile("Milk")); }},
        {"complete a task", [](World &w) { w.tasks.addReminder(QStringLiteral("Milk"), std::nullopt, std::nullopt); },
         [](World &w) {
             // Looked up anew because the store may have read its folder again since prepare. If
             // the task is missing nothing is toggled, and landed then reports the row instead of
             // a null pointer ending the program.
             if (const auto *milk = w.task(QStringLiteral("Milk")))
                 w.tasks.toggle(*milk);
         },
         [](World &w) { return TestFiles::readAll(w.taskFile("Milk")).contains("STATUS:COMPLETED"); }},
        {"delete a task", [](World &w) { w.tasks.addReminder(QStringLiteral("Milk"), std::nullopt, std::nullopt); },
         [](World &w) {
             if (const auto *milk = w.task(QStringLiteral("Milk")))
                 w.tasks.trashTask(*milk);
         },
         [](World &w) {
             // The snapshot has one entry for the list's folder and one for the file with its
             // name; a task file left behind would make it three.
             return !w.task(QStringLiteral("Milk")) && contents(w.reminders).size() == 2; // its list's folder and name
         }},
        {"restore a task",
         [](World &w) {
             w.tasks.addReminder(QStringLiteral("Milk"), std::nullopt, std::nullopt);
             // The loop settles only after prepare has returned. This row adds and trashes within
             // prepare, so the add needs a settle of its own for the task to be on disk before it
             // is trashed.
             settle();
             if (const auto *milk = w.task(QStringLiteral("Milk")))
                 w.tasks.trashTask(*milk);
         },
         [](World &w) {
             // first() must not be called on an empty list, so an empty trash is passed over and
             // the verdict left to landed.
             if (!w.tasks.trash().isEmpty())
                 w.tasks.restore(w.tasks.trash().first());
         },
         [](World &w) { return w.task(QStringLiteral("Milk")) && QFileInfo::exists(w.taskFile("Milk")); }},
        {"new list",
         {},
         [](World &w) { w.tasks.createList(QStringLiteral("Chores")); },
         [](World &w) { return w.tasks.lists().contains(QStringLiteral("Chores")); }},
        {"delete a list",
         [](World &w) {
             QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")); // where the desktop trash lives
             w.tasks.createList(QStringLiteral("Chores"));
         },
         [](World &w) { w.tasks.deleteList(QStringLiteral("Chores")); },
         [](World &w) {
             // Asks both the store and the disk: the list must be gone from memory and its folder
             // from the reminders folder. Loose files there are not counted.
             return !w.tasks.lists().contains(QStringLiteral("Chores"))
                    && QDir(w.reminders).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot);
         }},
        {"remove a shelved file", [](World &w) { w.shelve(QStringLiteral("drop.png")); },
         [](World &w) { w.shelf.remove(w.shelf.items().first()); },
         [](World &w) { return w.shelf.count() == 0 && QDir(w.shelfFiles.drops).isEmpty(); }},
        {"remove a shelved folder", [](World &w) { w.shelve(QStringLiteral("Folder/inner.txt")); },
         [](World &w) { w.shelf.remove(w.shelf.items().first()); },
         [](World &w) { return w.shelf.count() == 0 && QDir(w.shelfFiles.drops).isEmpty(); }},
        {"clear the shelf",
         [](World &w) {
             // A plain file and a folder with something in it, so that one clear() has to do both
             // kinds of removal.
             w.shelve(QStringLiteral("a.png"));
             w.shelve(QStringLiteral("Folder/b.txt"));
         },
         [](World &w) { w.shelf.clear(); },
         [](World &w) { return w.shelf.count() == 0 && QDir(w.shelfFiles.drops).isEmpty(); }},
        {"keep a screenshot", [](World &w) { w.shoot(); }, [](World &w) { w.tools->screenshots.back().done(true); },
         [](World &w) {
             const QString path = w.tools->screenshots.back().path;
             // shoot() left the file at 0604, so 0600 shows that the mode was changed too, not
             // merely that the picture was shelved.
             return w.shelved(path) && TestFiles::modeOf(path) == 0600;
         }},
        {"drop a failed screenshot", [](World &w) { w.shoot(); },
         [](World &w) { w.tools->screenshots.back().done(false); },
         [](World &w) { return QDir(w.shelfFiles.drops).isEmpty() && w.shelf.count() == 0; }},
        {"agent hook scripts at start",
         [](World &w) {
             // Installed whole and then robbed of one script. landed looks for that very script,
             // so it holds only if start() led to its being put back; had it stayed in place, the
             // row would pass without any work done.
             ApprovalHook::install(w.files);
             QFile::remove(w.files.preToolScript());
         },
         [](World &w) { w.monitor.start(); }, [](World &w) { return QFileInfo::exists(w.files.preToolScript()); }},
        {"agent heartbeat, the first", {}, [](World &w) { w.monitor.start(); }, [](World &w) { return w.beating(); }},
        {"agent heartbeat, every 3 s", [](World &w) { w.monitor.start(); },
         [](World &w) { w.time.advance(AgentMonitor::refreshInterval); }, [](World &w) { return w.beating(); }},
        {"agent heartbeat, a link in its place",
         [](World &w) {
             // The folder has to exist before the file or the link can be made in it. The name
             // "heartbeat" is then a link to a file holding 0, and the row asks for the clock's
             // time under that name.
             QDir().mkpath(w.files.approvals());
             QFile elsewhere(w.approvals(QStringLiteral("elsewhere")));
             elsewhere.open(QIODevice::WriteOnly);
             elsewhere.write("0");
             elsewhere.close();
             QFile::link(w.approvals(QStringLiteral("elsewhere")), w.approvals(QStringLiteral("heartbeat")));
         },
         [](World &w) { w.monitor.start(); }, [](World &w) { return w.beating(); }},
        {"approve", [](World &w) { w.request(QStringLiteral("a")); },
         [](World &w) { w.monitor.allow(QStringLiteral("a")); },
         [](World &w) { return TestFiles::readAll(w.approvals(QStringLiteral("resp-a"))).contains("allow"); }},
        {"deny", [](World &w) { w.request(QStringLiteral("d")); },
         [](World &w) { w.monitor.deny(QStringLiteral("d")); },
         [](World &w) { return TestFiles::readAll(w.approvals(QStringLiteral("resp-d"))).contains("deny"); }},
        {"answer in the terminal",
         [](World &w) {
             w.request(QStringLiteral("t"));
             // Gives the request a second file beside pending-t.json. landed matches pending-t*,
             // so both must be gone. The QFile closes, and so writes its bytes out, when this
             // lambda ends, before the action runs.
             QFile pid(w.approvals(QStringLiteral("pending-t.pid")));
             pid.open(QIODevice::WriteOnly);
             pid.write("4242");
         },
         [](World &w) { w.monitor.answerInTerminal(QStringLiteral("t")); },
         [](World &w) { return QDir(w.files.approvals()).entryList({QStringLiteral("pending-t*")}).isEmpty(); }},
        {"show the agents' tab once the settings file we made is gone",
         [](World &w) {
             // Leaves the mark that install() made without the settings file it belongs to; landed
             // then expects the mark to be gone as well.
             ApprovalHook::install(w.files);
             QFile::remove(w.files.settingsFile());
         },
         [](World &w) { w.agents.appear(); }, [](World &w) { return !QFileInfo::exists(w.files.settingsMadeHere()); }},
        {"approvals switch on",
         {},
         [](World &w) { w.agents.toggleApprovals(); },
         [](World &w) { return ApprovalHook::isInstalled(w.files) && w.agents.approvalsInstalled(); }},
        {"approvals switch off",
         [](World &w) {
             // toggleApprovals() is not told which way to go, so the hooks must be installed and
             // appear() called first for the toggle to mean off.
             ApprovalHook::install(w.files);
             w.agents.appear();
         },
         [](World &w) { w.agents.toggleApprovals(); },
         [](World &w) { return !ApprovalHook::isInstalled(w.files) && !w.agents.approvalsInstalled(); }},
        {"launch at login on",
         {},
         [](World &w) { w.settings.setLaunchAtLogin(true); },
         [](World &w) { return w.settings.launchAtLoginEnabled(); }},
        {"launch at login off", [](World &w) { w.settings.setLaunchAtLogin(true); },
         [](World &w) { w.settings.setLaunchAtLogin(false); },
         [](World &w) { return !QFileInfo::exists(w.autostart); }},
    };

    // Both are declared before `observing` because the observer captures them by reference: locals
    // go in reverse order, so the observer is removed while they still exist.
    QMutex mutex;
    QStringList onMainThread;
    struct Observing {
        // A destructor, so the observer is taken away on whichever path leaves the test and cannot
        // be called later with dangling references.
        ~Observing() { AtomicFile::setObserverForTesting({}); }
    } observing;
    AtomicFile::setObserverForTesting([&](const QString &path) {
        // The thread that calls the observer tells where the write ran; writes on the pool are
        // what the test wants, so they are dropped.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        QMutexLocker lock(&mutex);
        onMainThread << path;
    });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        // A new World for each row, so no row finds files or state left by another.
        World w;
        settle();
        if (row.prepare)
            row.prepare(w);
        settle();
        {
            QMutexLocker lock(&mutex);
            // Forgets writes noted while this World was set up and prepared: some prepare steps
            // change files on the main thread on purpose.
            onMainThread.clear();
        }
        // Must follow prepare, which in some rows calls QFile::remove() right here on the main
        // thread; started earlier, the watch would blame the action for it.
        MainThreadFileChanges::watch();
        const auto before = contents(w.dir.path());
        {
            // Nothing queued can run until this block ends, so any difference in the tree was made
            // by the call itself. The comparison has to stay inside: after the closing brace the
            // pool may change files as it should.
            PoolHold hold;
            row.act(w);
            EXPECT_TRUE(contents(w.dir.path()) == before) << row.path << " changed a file on the main thread";
        }
        // The watch and the observer are still on, so what the main thread does when the pool's
        // results reach it through processEvents() is caught too. The snapshot could not show
        // that, having been compared earlier.
        settle();
        // Read before landed and before the World goes, which ends the watch ahead of the
        // temporary folder's removal on this thread.
        const QStringList changed = MainThreadFileChanges::seen();
        EXPECT_TRUE(row.landed(w)) << row.path << " did not land";
        EXPECT_TRUE(changed.isEmpty()) << row.path << " removed or renamed on the main thread: "
                                       << changed.join(QStringLiteral(", ")).toStdString();
        // Declared after `w`, so it is released before ~World() settles; a main-thread write
        // during that settle would otherwise wait in the observer for a lock its own thread holds.
        QMutexLocker lock(&mutex);
        EXPECT_TRUE(onMainThread.isEmpty())
            << row.path << " wrote on the main thread: " << onMainThread.join(QStringLiteral(", ")).toStdString();
    }
}

// The watch of the main thread sees a file go or move whichever way the call is made, and only
// on the main thread: the same calls on the pool are not its business.
TEST(MainThreadWrites, TheWatchSeesEveryWayAFileGoesOrMoves)
{
    QTemporaryDir dir;
    const auto file = [&](const char *name) {
        const QString path = dir.filePath(QLatin1String(name));
        // Makes the folder first, so "c/inner" brings "c" into being with it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    };
    const struct {
        const char *way;
        std::function<void()> act;
        // For a rename this is the target: "b" is also the beginning of "b2", so looking for the
        // source would match either name. For the recursive removal it is the inner file, which
        // shows that the calls made on the way down are seen as well.
        QString seen; // a path the call names
    } ways[] = {
        {"QFile::remove", [&] { QFile::remove(dir.filePath("a")); }, dir.filePath("a")},
        {"QFile::rename", [&] { QFile::rename(dir.filePath("b"), dir.filePath("b2")); }, dir.filePath("b2")},
        {"QDir::removeRecursively", [&] { QDir(dir.filePath("c")).removeRecursively(); }, dir.filePath("c/inner")},
        {"QDir::rmdir", [&] { QDir().rmdir(dir.filePath("d")); }, dir.filePath("d")},
        {"std::filesystem::remove", [&] { std::filesystem::remove(dir.filePath("e").toStdString()); },
         dir.filePath("e")},
        {"std::rename", [&] { std::rename(qPrintable(dir.filePath("f")), qPrintable(dir.filePath("f2"))); },
         dir.filePath("f2")},
        {"unlink", [&] { ::unlink(qPrintable(dir.filePath("g"))); }, dir.filePath("g")},
    };
    // Each way's file there, nothing where a rename goes.
    const auto prepare = [&] {
        for (const char *name : {"a", "b", "c/inner", "e", "f", "g"})
            file(name);
        QDir().mkpath(dir.filePath("d"));
        // QFile::rename() does not overwrite, so a "b2" left by the run before would make it fail.
        // These removals come before watch() and are not noted.
        QFile::remove(dir.filePath("b2"));
        QFile::remove(dir.filePath("f2"));
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        prepare();
        MainThreadFileChanges::watch();
        QThreadPool::globalInstance()->start(w.act);
        // seen() ends the watch, so the pool's call must be over by then; otherwise an empty list
        // could merely mean that it had not happened yet.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(MainThreadFileChanges::seen().isEmpty()) << "the pool's call was taken for the main thread's";

        // The run on the pool used the files up, so they are made again for the same action on
        // this thread.
        prepare();
        MainThreadFileChanges::watch();
        w.act();
        const QStringList seen = MainThreadFileChanges::seen();
        // Looks for the path anywhere in a noted call and not for a whole line, since which C
        // function Qt or the standard library ends in does not matter here: "rename /t/b /t/b2"
        // and "renameat2 /t/b /t/b2" both contain "/t/b2".
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString &call) { return call.contains(w.seen); }))
            << "seen: " << seen.join(QStringLiteral(", ")).toStdString();
    }
}
