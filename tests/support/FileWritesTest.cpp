#include "FileWrites.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "OutsideFile.h"
#include "PoolHold.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
// What the pool wrote, and the outcomes it reported back to the main thread.
void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

class FileWritesTest : public testing::Test {
protected:
    void SetUp() override
    {
        Log::setSinkForTesting([this](const QString &line) { log << line; });
    }
    void TearDown() override
    {
        settle();
        Log::setSinkForTesting({});
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ManualScheduler time;
    QStringList log;
};
}

// One file's states land in the order they were asked for, the newest replacing one still
// waiting: a removal after a write that has not run yet leaves no file, a write after a
// removal leaves the write. Other files are not held up or mixed in. The caller reads its own
// writes while they are on their way.
TEST_F(FileWritesTest, OneFilesStatesLandInOrderAndTheNewestWins)
{
    struct Step {
        bool remove;
        QByteArray bytes;
    };
    struct Case {
        const char *name;
        std::optional<QByteArray> before; // on disk first
        QList<Step> steps;
        std::optional<QByteArray> after; // none: no file
    };
    const Case cases[] = {
        {"a write, then its removal", std::nullopt, {{false, "one"}, {true, {}}}, std::nullopt},
        {"a removal, then a write", QByteArray("old"), {{true, {}}, {false, "new"}}, QByteArray("new")},
        {"three writes", QByteArray("old"), {{false, "1"}, {false, "2"}, {false, "3"}}, QByteArray("3")},
        {"a write between removals", QByteArray("old"), {{true, {}}, {false, "x"}, {true, {}}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("item.ics"));
        const QString other = file(QStringLiteral("other.ics"));
        QFile::remove(path);
        QFile::remove(other);
        if (c.before) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.before);
        }
        FileWrites writes(time, time);
        std::vector<bool> outcomes;
        {
            PoolHold hold; // each state waits while the next is handed over
            for (const Step &step : c.steps) {
                const auto done = [&outcomes](bool written) { outcomes.push_back(written); };
                if (step.remove)
                    writes.remove(path, done);
                else
                    writes.write(path, step.bytes, done);
                writes.write(other, "other " + step.bytes);
            }
            EXPECT_EQ(TestFiles::readAll(path), c.before.value_or(QByteArray())) << "nothing on the main thread";
            const auto pending = writes.pending(path);
            ASSERT_TRUE(pending);
            EXPECT_EQ(*pending, c.after);
            EXPECT_TRUE(writes.hasUnsavedChanges());
        }
        settle();
        EXPECT_EQ(QFile::exists(path), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(TestFiles::readAll(path), *c.after);
        }
        EXPECT_EQ(TestFiles::readAll(other), "other " + c.steps.last().bytes);
        EXPECT_EQ(outcomes, std::vector<bool>(size_t(c.steps.size()), true)) << "each caller told it landed";
        EXPECT_FALSE(writes.pending(path));
        EXPECT_FALSE(writes.hasUnsavedChanges());
        EXPECT_EQ(time.pendingCount(), 0);
    }
}

// A write that cannot land (its folder's name is taken by a file) is told as failed, logged
// once per cause, kept, and written again by the retry timer, by the next change of any file,
// or by the flush at quit, which also writes what is still waiting.
TEST_F(FileWritesTest, AFailedWriteIsKeptAndTriedAgainAndTheFlushWritesTheRest)
{
    enum class Retry { timer, nextChange, flush };
    for (const Retry retry : {Retry::timer, Retry::nextChange, Retry::flush}) {
        SCOPED_TRACE(int(retry));
        log.clear();
        QTemporaryDir scratch;
        const QString blocker = scratch.filePath(QStringLiteral("list"));
        const QString path = blocker + QStringLiteral("/item.ics");
        {
            QFile f(blocker);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        FileWrites writes(time, time);
        QStringList settled;
        writes.whenSettled([&](const QString &key, bool written) {
            settled << key + (written ? QStringLiteral(" written") : QStringLiteral(" failed"));
        });
        std::vector<bool> outcomes;
        writes.write(path, "one", [&](bool written) { outcomes.push_back(written); });
        settle();
        writes.write(path, "two", [&](bool written) { outcomes.push_back(written); });
        settle();
        EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
        EXPECT_EQ(settled, (QStringList{path + " failed", path + " failed"}));
        ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(log[0].startsWith("Halyn: saving " + path + " failed: cannot create folder "))
            << log[0].toStdString();
        EXPECT_TRUE(writes.isRetrying());
        EXPECT_FALSE(writes.isWriting());
        EXPECT_EQ(*writes.pending(path), QByteArray("two")) << "the failed state is still the newest";

        ASSERT_TRUE(QFile::remove(blocker));
        const QString later = scratch.filePath(QStringLiteral("later.ics"));
        switch (retry) {
        case Retry::timer:
            time.advance(FileWrites::defaultRetryDelay - 0.1);
            settle();
            EXPECT_FALSE(QFile::exists(path)) << "not before the retry is due";
            time.advance(0.1);
            break;
        case Retry::nextChange:
            writes.write(later, "later");
            break;
        case Retry::flush: {
            PoolHold hold; // the flush also writes what still waits for the pool
            writes.write(later, "later");
            EXPECT_TRUE(writes.flush());
            EXPECT_EQ(TestFiles::readAll(later), "later");
            EXPECT_FALSE(writes.hasUnsavedChanges());
            break;
        }
        }
        settle();
        EXPECT_EQ(TestFiles::readAll(path), "two");
        EXPECT_FALSE(writes.hasUnsavedChanges());
        EXPECT_FALSE(writes.isRetrying());
        EXPECT_EQ(time.pendingCount(), 0) << "nothing left to retry";
        EXPECT_EQ(log.size(), 1);
        if (retry != Retry::flush) {
            EXPECT_TRUE(settled.contains(path + " written")) << settled.join('\n').toStdString();
        }
    }
}

// A job writes several files in its own order (a backup before the file it keeps), ordered
// with the other states of its key; a file whose folder went meanwhile is not made again.
TEST_F(FileWritesTest, JobsKeepTheirOwnOrderAndAGoneFolderIsNotMadeAgain)
{
    FileWrites writes(time, time);
    const QString settings = file(QStringLiteral("settings.json"));
    const QString backup = file(QStringLiteral("settings.json.backup"));
    QStringList order;
    QMutex orderMutex;
    const auto job = [&](QByteArray bytes) {
        return [&, bytes](JsonStoreFile &f, QString *error) {
            QMutexLocker lock(&orderMutex);
            order << QString::fromUtf8(bytes);
            return AtomicFile::write(backup, "kept") && f.save(bytes, error);
        };
    };
    {
        PoolHold hold;
        writes.apply(settings, job("first"));
        writes.apply(settings, job("second")); // replaces the first, still waiting
    }
    settle();
    EXPECT_EQ(order, QStringList{"second"});
    EXPECT_EQ(TestFiles::readAll(settings), "second");
    EXPECT_EQ(TestFiles::readAll(backup), "kept");

    const QString list = file(QStringLiteral("list"));
    ASSERT_TRUE(QDir().mkdir(list));
    {
        PoolHold hold;
        writes.write(list + QStringLiteral("/a.ics"), "a", {}, FileWrites::Folder::mustExist);
        ASSERT_TRUE(QDir(list).removeRecursively()); // the list deleted before the write ran
    }
    settle();
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_FALSE(writes.hasUnsavedChanges());
}

namespace {
// Whether the thread waits (on a lock or a condition), as the kernel tells.
bool waits(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && end + 2 < line.size() && line[end + 2] == 'S';
}

// Lets `gate` go once the calling thread sleeps (in a flush waiting for the pool), at most ten
// seconds on.
std::thread releaseOnceWaiting(QSemaphore &gate)
{
    const pid_t caller = pid_t(syscall(SYS_gettid));
    return std::thread([caller, &gate] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!waits(caller) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        gate.release();
    });
}
}

// The flush at quit writes what waits, but a job the pool is running when it comes is waited
// for, never run a second time: a removal that keeps what it removed would find its file gone
// on a second run and keep nothing.
TEST_F(FileWritesTest, AJobUnderWayWhenTheFlushComesRunsOnce)
{
    FileWrites writes(time, time);
    const QString path = file(QStringLiteral("item.ics"));
    ASSERT_TRUE(AtomicFile::write(path, "task"));
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> runs = 0;
    QByteArray kept;
    writes.apply(path, [&](JsonStoreFile &, QString *) {
        if (runs++ == 0) {
            started.release();
            gate.acquire();
        }
        const OutsideFile::Read read = OutsideFile::whole(path, 1024);
        if (read.ok() && AtomicFile::remove(path))
            kept = read.bytes;
        return true;
    });
    started.acquire();
    std::thread releaser = releaseOnceWaiting(gate); // the job goes on only once the flush waits for it
    EXPECT_TRUE(writes.flush());
    releaser.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(kept, "task");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(writes.hasUnsavedChanges());
}

// A removal that may be left at quit holds no flush: neither one the pool is running nor a newer
// one still waiting is waited for or run there; its caller is told it did not land. What the user
// made meanwhile (a write of another file) is written as always.
TEST_F(FileWritesTest, TheFlushLeavesARemovalThatMayWaitForTheNextStart)
{
    FileWrites writes(time, time);
    const QString path = file(QStringLiteral("item.ics"));
    const QString made = file(QStringLiteral("made.ics"));
    ASSERT_TRUE(AtomicFile::write(path, "task"));
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> runs = 0;
    QList<bool> told;
    const auto removal = [&](bool holds) -> StoreWriter::Job {
        return [&, holds](JsonStoreFile &, QString *error) {
            ++runs;
            if (holds) {
                started.release();
                gate.acquire();
            }
            return AtomicFile::remove(path, error);
        };
    };
    writes.remove(
        path, removal(true), [&](bool w) { told.append(w); }, FileWrites::AtQuit::mayLeave);
    started.acquire(); // the pool runs it now, held
    writes.remove(
        path, removal(false), [&](bool w) { told.append(w); }, FileWrites::AtQuit::mayLeave);
    writes.write(made, "new task");
    EXPECT_TRUE(writes.flush());
    EXPECT_EQ(told, QList<bool>({false, false}));
    EXPECT_EQ(runs, 1) << "the waiting one ran in the flush";
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(TestFiles::readAll(made), "new task");
    gate.release();
    settle(); // the jobs use what this test holds
}

// A removal that may wait for the next start is left at quit only when nothing else of its file
// is on its way: one that stands in for a write not yet on disk (under way, or waiting and
// replaced) is made at quit, after that write. Left, the disk would keep the older state, which
// the next start reads as the file changed since it was kept (a tick then the trash: the task
// came back unticked).
TEST_F(FileWritesTest, ARemovalAfterAWriteNotYetOnDiskIsMadeAtQuit)
{
    struct Case {
        const char *name;
        bool waitingWrite; // a second write waits behind the one under way, and the removal replaces it
    };
    for (const Case &c : {Case{"after a write under way", false}, Case{"replacing a write still waiting", true}}) {
        SCOPED_TRACE(c.name);
        FileWrites writes(time, time);
        const QString path = file(QStringLiteral("item.ics"));
        ASSERT_TRUE(AtomicFile::write(path, "task"));
        QSemaphore started;
        QSemaphore gate;
        std::atomic<int> removals = 0;
        QList<bool> told;
        writes.write(path, "ticked", [&](JsonStoreFile &f, QString *error) {
            started.release();
            gate.acquire();
            return f.save("ticked", error);
        });
        started.acquire(); // under way, held
        if (c.waitingWrite)
            writes.write(path, "ticked again", [&](bool w) { told.append(w); });
        writes.remove(
            path,
            [&](JsonStoreFile &f, QString *error) {
                ++removals;
                return AtomicFile::remove(f.path(), error);
            },
            [&](bool w) { told.append(w); }, FileWrites::AtQuit::mayLeave);
        std::thread releaser = releaseOnceWaiting(gate);
        EXPECT_TRUE(writes.flush());
        releaser.join();
        EXPECT_EQ(removals, 1) << "made by the flush";
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(told, QList<bool>(c.waitingWrite ? 2 : 1, true));
        settle();
    }
}
