#include "Log.h"
#include "ManualScheduler.h"
#include "StoreDocument.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include <sys/stat.h>

namespace {
void waitForWrites()
{
    QThreadPool::globalInstance()->waitForDone();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A store in miniature: its document is one text, "ok:" followed by anything.
class StoreDocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        Log::setSinkForTesting([this](const QString &line) { log << line; });
    }
    void TearDown() override
    {
        waitForWrites();
        Log::setSinkForTesting({});
    }
    QString path() const { return dir.filePath(QStringLiteral("store.json")); }
    StoreDocument &make(StoreDocument::Options options = {})
    {
        options.logName = QStringLiteral("the test store");
        document = std::make_unique<StoreDocument>(
            path(), time, time,
            [this] {
                ++encodings;
                return text;
            },
            options);
        return *document;
    }
    bool decode(const QByteArray &bytes)
    {
        if (!bytes.startsWith("ok:"))
            return false;
        text = bytes;
        return true;
    }
    void load()
    {
        document->load([this](const QByteArray &bytes) { return decode(bytes); });
    }
    void change(const QByteArray &to)
    {
        text = to;
        document->changed();
    }
    // Whatever kind of file it was (a FIFO too).
    QStringList setAside() const
    {
        return QDir(dir.path())
            .entryList({QStringLiteral("store.json.unreadable-*")},
                       QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    ManualScheduler time;
    QByteArray text;
    int encodings = 0;
    QStringList log;
    std::unique_ptr<StoreDocument> document;
};
}

// Each kind of file the store cannot use is logged with why when loaded, left alone by a flush
// with nothing to write, and set aside whole before the first save.
TEST_F(StoreDocumentTest, AnUnusableFileIsLoggedAndSetAsideBeforeTheFirstSave)
{
    enum class Kind { undecodable, partlyDecoded, folder, fifo, tooLarge };
    struct Case {
        const char *name;
        Kind kind;
        QString why; // in the log line
    };
    const Case cases[] = {
        {"undecodable", Kind::undecodable, QStringLiteral("(not JSON at byte 1)")},
        {"partly decoded", Kind::partlyDecoded, QStringLiteral("(wrong type)")},
        {"a folder", Kind::folder, QStringLiteral("(unreadable: not a regular file)")},
        {"a FIFO", Kind::fifo, QStringLiteral("(unreadable: not a regular file)")},
        {"over the size limit", Kind::tooLarge, QStringLiteral("(unreadable: larger than 67108864 bytes)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        log.clear();
        switch (c.kind) {
        case Kind::undecodable:
            writeFile(path(), "garbage");
            break;
        case Kind::partlyDecoded:
            writeFile(path(), "[1, \"two\"]");
            break;
        case Kind::folder:
            ASSERT_TRUE(QDir().mkdir(path()));
            break;
        case Kind::fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
            break;
        case Kind::tooLarge: {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(JsonStoreFile::sizeLimit + 1)); // sparse: no disk used
            break;
        }
        }
        make();
        text = "ok:empty";
        if (c.kind == Kind::partlyDecoded) {
            document->load([this](const QByteArray &) {
                document->markUnreadable(); // keeps what it read, but not all
                return true;
            });
        } else {
            load();
        }
        ASSERT_EQ(log.size(), 1);
        const QString expected = QStringLiteral("Halyn: ") + path() + QStringLiteral(" cannot be used ") + c.why
                                 + QStringLiteral("; it is set aside before the next save");
        EXPECT_EQ(log[0].toStdString(), expected.toStdString());
        EXPECT_EQ(text, "ok:empty") << "nothing taken from it";
        EXPECT_TRUE(document->flush());
        EXPECT_TRUE(setAside().isEmpty()) << "nothing to write: nothing set aside";

        change("ok:new");
        waitForWrites();
        ASSERT_EQ(setAside().size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^store\.json\.unreadable-\d{8}-\d{6}$)"))
                        .match(setAside()[0])
                        .hasMatch());
        EXPECT_EQ(TestFiles::readAll(path()), "ok:new");
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[1].startsWith(QStringLiteral("Halyn: unreadable file set aside as ") + path()));
        if (c.kind == Kind::undecodable) {
            EXPECT_EQ(TestFiles::readAll(dir.filePath(setAside()[0])), "garbage");
        }

        change("ok:newer"); // set aside once only
        waitForWrites();
        EXPECT_EQ(setAside().size(), 1);
        EXPECT_EQ(TestFiles::readAll(path()), "ok:newer");
        document.reset();
    }
}

// A folder that cannot be made (a file holds its name) fails every save until it goes. The
// failure is logged once, stays unsaved, and the next change, the retry timer or the flush at
// quit writes the newest document.
TEST_F(StoreDocumentTest, AFailedSaveIsLoggedOnceKeptAndTriedAgain)
{
    enum class Retry { timer, nextChange, flush };
    for (const Retry retry : {Retry::timer, Retry::nextChange, Retry::flush}) {
        SCOPED_TRACE(int(retry));
        QTemporaryDir scratch;
        const QString blocker = scratch.filePath(QStringLiteral("Halyn"));
        const QString file = blocker + QStringLiteral("/store.json");
        writeFile(blocker, "not a folder");
        log.clear();
        StoreDocument store(
            file, time, time, [this] { return text; },
            StoreDocument::Options::atOnce(QStringLiteral("the test store")));
        store.load([](const QByteArray &) { return true; });
        text = "ok:1";
        store.changed();
        waitForWrites();
        QCoreApplication::processEvents(); // the failure reaches the main thread
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_TRUE(store.isRetrying());
        text = "ok:2";
        store.changed(); // fails again, for the same cause: not logged again
        waitForWrites();
        QCoreApplication::processEvents();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("Halyn: saving the test store failed: cannot create folder ")))
            << log[0].toStdString();
        EXPECT_TRUE(store.isRetrying());

        ASSERT_TRUE(QFile::remove(blocker));
        text = "ok:3";
        switch (retry) {
        case Retry::timer:
            time.advance(StoreDocument::defaultRetryDelay - 0.1);
            waitForWrites();
            EXPECT_FALSE(QFile::exists(file)) << "not before the retry is due";
            time.advance(0.1);
            break;
        case Retry::nextChange:
            store.changed();
            break;
        case Retry::flush:
            EXPECT_TRUE(store.flush());
            break;
        }
        waitForWrites();
        QCoreApplication::processEvents();
        EXPECT_EQ(TestFiles::readAll(file), "ok:3");
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_FALSE(store.isRetrying());
        EXPECT_EQ(time.pendingCount(), 0) << "nothing left to retry";
        EXPECT_EQ(log.size(), 1);
    }
}

// What the store writes and when: only once loaded, only what changed, a burst as one write.
TEST_F(StoreDocumentTest, WritesOnlyWhenLoadedAndDirtyAndABurstOnce)
{
    const QByteArray own = "ok:  spaced  as the user left it";
    writeFile(path(), own);

    // A quit before the load writes nothing, whatever changed.
    make(StoreDocument::Options::delayed(0.4));
    change("ok:before load");
    time.advance(1);
    EXPECT_TRUE(document->flush());
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path()), own);
    EXPECT_EQ(encodings, 0);

    // Loaded with nothing changed: the flush leaves the file byte for byte.
    make(StoreDocument::Options::delayed(0.4));
    load();
    EXPECT_EQ(text, own);
    EXPECT_TRUE(document->flush());
    EXPECT_EQ(TestFiles::readAll(path()), own);

    // A burst inside the delay is one write, 0.4 s after its last change.
    for (int i = 1; i <= 20; ++i) {
        change("ok:" + QByteArray::number(i));
        time.advance(0.1);
    }
    EXPECT_TRUE(document->hasPendingSave());
    time.advance(0.29);
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path()), own);
    time.advance(0.01);
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path()), "ok:20");
    EXPECT_EQ(encodings, 1);
    EXPECT_FALSE(document->hasUnsavedChanges());

    // Saved already: a flush writes nothing more.
    writeFile(path(), own);
    EXPECT_TRUE(document->flush());
    EXPECT_EQ(TestFiles::readAll(path()), own);
    EXPECT_EQ(encodings, 1);

    // The flush writes a change still waiting for its delay, and nothing after.
    change("ok:at quit");
    EXPECT_TRUE(document->flush());
    EXPECT_EQ(TestFiles::readAll(path()), "ok:at quit");
    EXPECT_EQ(time.pendingCount(), 0);
}

// Without a delay every change goes to the writer, and the newest lands last; per event-loop
// turn, the changes of one turn make one save.
TEST_F(StoreDocumentTest, TheNewestDocumentWins)
{
    make();
    load();
    for (int i = 1; i <= 200; ++i)
        change("ok:" + QByteArray::number(i));
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path()), "ok:200");
    EXPECT_EQ(encodings, 200);

    make(StoreDocument::Options::oncePerEventLoopTurn());
    load();
    encodings = 0;
    for (int i = 1; i <= 50; ++i)
        change("ok:turn " + QByteArray::number(i));
    EXPECT_TRUE(document->hasPendingSave());
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path()), "ok:200");
    QCoreApplication::processEvents();
    waitForWrites();
    EXPECT_EQ(TestFiles::readAll(path()), "ok:turn 50");
    EXPECT_EQ(encodings, 1);
    EXPECT_EQ(time.pendingCount(), 0);
}
