/*
 * These tests cover the colour history: how a picked colour enters it, how it is saved as JSON and
 * read back, and what happens to a file that can't be read. A pick goes from the fake sampler into
 * the store's history, then to disk and to the clipboard. Saves run on the global thread pool, so
 * the file is read only after the pool has drained. A second store on the same path plays the part
 * of a restarted program, and time is manual.
 */
#include "ColorHistoryCoding.h"
#include "ColorPickerStore.h"
#include "FakeColorSampler.h"
#include "FakeSystemClipboard.h"
#include "Log.h"
#include "ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
// Steps 0 to 255 give the bytes 0 to 255, so each step has a hex of its own and greys never
// replace one another in the history.
SampledColor grey(int step)
{
    return {step / 255.0, step / 255.0, step / 255.0};
}

class ColorPickerStoreTest : public testing::Test {
protected:
    // Runs before the members are destroyed, so a save still on the pool finishes while the
    // temporary folder exists.
    ~ColorPickerStoreTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // The file is loaded on the way, so a test that needs existing content must call write()
    // first.
    std::unique_ptr<ColorPickerStore> make()
    {
        auto store = std::make_unique<ColorPickerStore>(sampler, clipboard, time, time, file);
        store->start();
        return store;
    }
    // Waits for pending saves, then returns the file's bytes. A file that can't be opened gives
    // "(none)", which keeps a file never written apart from a saved empty history, "[]".
    QByteArray onDisk()
    {
        QThreadPool::globalInstance()->waitForDone();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    void write(const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList hexes(const ColorPickerStore &store)
    {
        QStringList list;
        for (const SampledColor &c : store.history())
            list << c.hex();
        return list;
    }

    QTemporaryDir folder;
    // Built from folder, which therefore has to be declared before it.
    QString file = folder.filePath("colorPickerHistory.json");
    ManualScheduler time;
    FakeColorSampler sampler;
    FakeSystemClipboard clipboard;
};
}

TEST_F(ColorPickerStoreTest, UpdatedHistory)
{
    const SampledColor a{1, 0, 0}, b{0, 1, 0}, c{0, 0, 1};
    EXPECT_EQ(ColorPickerStore::updatedHistory({}, a, 24), QList<SampledColor>{a});
    // A limit of 0 drops even the colour just added.
    EXPECT_EQ(ColorPickerStore::updatedHistory({a, b}, c, 0), QList<SampledColor>{});
    EXPECT_EQ(ColorPickerStore::updatedHistory({c, b, a}, b, 24), (QList<SampledColor>{b, c, a}));
    // Same hex, other components: replaced, moved to the front, new components kept.
    const SampledColor nearlyB{0.001, 0.999, 0};
    // 0.001 × 255 = 0.255 rounds to 0 and 0.999 × 255 = 254.745 rounds to 255, so this has the hex
    // #00FF00 like b and counts as the same colour.
    EXPECT_EQ(ColorPickerStore::updatedHistory({c, b, a}, nearlyB, 24), (QList<SampledColor>{nearlyB, c, a}));
    QList<SampledColor> full;
    for (int i = 0; i < 24; ++i)
        full.prepend(grey(i));
    // The list runs newest first, from grey(23) to grey(0). Adding grey(24) makes 25 entries, so
    // the last one, grey(0), falls off and grey(1) becomes the oldest.
    const auto next = ColorPickerStore::updatedHistory(full, grey(24), 24);
    EXPECT_EQ(next.size(), 24);
    EXPECT_EQ(next.first(), grey(24));
    EXPECT_EQ(next.last(), grey(1));
}

TEST_F(ColorPickerStoreTest, APickIsRecordedSavedThenCopied)
{
    auto store = make();
    clipboard.writeText("before");
    // The clipboard is written after the history is saved: look at the file when it changes.
    QByteArray savedWhenCopied;
    // Encodes the store's history in memory at the moment the clipboard changes. If the copy came
    // before the recording, this would hold "[]" and differ from the final history below.
    // Connected after the first writeText() so that write isn't captured.
    QObject::connect(&clipboard, &SystemClipboard::changed,
                     [&] { savedWhenCopied = ColorHistoryCoding::encode(store->history()); });
    store->pick();
    ASSERT_EQ(sampler.waiting(), 1);
    sampler.finish({0.2, 0.4, 0.8});
    EXPECT_EQ(hexes(*store), QStringList{"#3366CC"});
    EXPECT_EQ(clipboard.text(), "#3366CC");
    EXPECT_EQ(clipboard.formats(), QStringList{"text/plain;charset=utf-8"});
    EXPECT_EQ(savedWhenCopied, ColorHistoryCoding::encode(store->history()));
    // The components are saved, not the hex, so a reload loses no precision.
    EXPECT_EQ(onDisk(), R"([{"b":0.8,"g":0.4,"r":0.2}])");
}

TEST_F(ColorPickerStoreTest, ACancelTouchesNothing)
{
    auto store = make();
    clipboard.writeText("kept");
    // Taken after the test's own write, so any later clipboard write by the store shows, even one
    // with the same text.
    const quint64 changes = clipboard.changeCount();
    store->pick();
    sampler.cancel();
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_EQ(clipboard.text(), "kept");
    EXPECT_EQ(onDisk(), "(none)");
}

TEST_F(ColorPickerStoreTest, RepeatsMoveToTheFrontAndTheOldestDrops)
{
    auto store = make();
    QSignalSpy changed(store.get(), &ColorPickerStore::historyChanged);
    store->record({1, 0, 0});
    store->record({0, 1, 0});
    store->record({0, 0, 1});
    // Rounds to #00FF00, so the green already in the middle is replaced and moved to the front.
    // The history stays at three colours, but the change is still signalled, which makes four
    // signals in all.
    store->record({0.001, 1, 0});
    EXPECT_EQ(hexes(*store), (QStringList{"#00FF00", "#0000FF", "#FF0000"}));
    EXPECT_EQ(store->history().first().r, 0.001);
    EXPECT_EQ(store->current().value("hex"), "#00FF00");
    EXPECT_EQ(store->historyModel()->keyAt(0), "#00FF00");
    EXPECT_EQ(changed.count(), 4);
    for (int i = 0; i < 30; ++i)
        store->record(grey(i));
    EXPECT_EQ(store->count(), ColorPickerStore::maxColors);
    EXPECT_EQ(store->history().first(), grey(29));
    // With room for 24 colours, 30 greys push out everything older: grey(29) down to grey(6) is
    // exactly 24.
    EXPECT_EQ(store->history().last(), grey(6));
}

TEST_F(ColorPickerStoreTest, TheHistoryOutlivesTheProcessAndClearStoresAnEmptyArray)
{
    {
        auto store = make();
        store->record({1, 0.5, 0});
        store->record({0, 0, 0});
        // The next block reads the file without waiting for the pool, so the save must be complete
        // by the time this store is gone.
        store->flush();
    }
    {
        auto store = make();
        EXPECT_EQ(hexes(*store), (QStringList{"#000000", "#FF8000"}));
        EXPECT_EQ(store->historyModel()->get(1).value("hsl"), "hsl(30, 100%, 50%)");
        store->clear();
        EXPECT_EQ(store->count(), 0);
    }
    // Clearing saves an empty array instead of deleting the file, and the next store loads that as
    // an empty history.
    EXPECT_EQ(onDisk(), "[]");
    EXPECT_EQ(make()->count(), 0);
}

TEST_F(ColorPickerStoreTest, ABadFileLoadsEmptyAndIsSetAsideBeforeTheFirstSave)
{
    // One entry with a missing or non-numeric component spoils the whole file, including its good
    // entries. A top-level object and text that isn't JSON are refused as well.
    const QByteArray cases[] = {
        R"([{"r":1,"g":0,"b":0},{"r":0,"g":1}])",
        R"([{"r":1,"g":0,"b":"0"}])",
        R"({"r":1,"g":0,"b":0})",
        "not json",
    };
    QStringList logged;
    // The sink refers to the local list, so it must not outlive this test.
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    for (const QByteArray &bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        // Removes the previous case's file and its set-aside copy; otherwise the count of one
        // below would include older copies.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
        write(bad);
        auto store = make();
        EXPECT_EQ(store->count(), 0);
        EXPECT_EQ(onDisk(), bad); // not written before a change
        store->record({1, 1, 1});
        EXPECT_EQ(onDisk(), R"([{"b":1,"g":1,"r":1}])");
        const QStringList aside = QDir(folder.path()).entryList({"colorPickerHistory.json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(folder.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The set-aside file keeps the unreadable bytes exactly, so nothing the user had is lost
        // by the save that replaces it.
        EXPECT_EQ(kept.readAll(), bad);
    }
    Log::setSinkForTesting({});
}

TEST_F(ColorPickerStoreTest, ExtraMembersAndAnyOrderAreRead)
{
    write(R"([{"b":0,"x":"y","r":1,"g":0.5}])");
    auto store = make();
    EXPECT_EQ(hexes(*store), QStringList{"#FF8000"});
}

TEST_F(ColorPickerStoreTest, NothingIsWrittenWithoutAChange)
{
    write(R"([{"r":1,"g":0,"b":0}])");
    auto store = make();
    store->flush();
    // The members stand in the order r, g, b here, while the store writes b, g, r. A needless
    // rewrite would therefore show in the bytes.
    EXPECT_EQ(onDisk(), R"([{"r":1,"g":0,"b":0}])");
}

TEST_F(ColorPickerStoreTest, AvailabilityFollowsTheSampler)
{
    sampler.available = false;
    EXPECT_FALSE(make()->canPick());
    sampler.available = true;
    EXPECT_TRUE(make()->canPick());
}
