/*
 * Tests a typed key-value store kept in one JSON file. A setter changes the value in memory at
 * once; the save starts on the next event loop turn and runs on the global thread pool. Tests that
 * follow a background save therefore call processEvents first and waitForDone second, while
 * synchronize and the destructor save without either. To prove that something reached the disk,
 * they read the JSON directly or open a second store on the same path.
 */
#include "UserDefaults.h"
#include "Log.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <cmath>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
using TestFiles::modeOf;
using TestFiles::readAll;

// A failed ASSERT_TRUE returns from this helper only, so the calling test goes on. The file is
// flushed and closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}

namespace userdefaults_tests {
using Store = ::UserDefaults;

// Named after the class so `ctest -R UserDefaults` selects the suite.
class UserDefaults : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The Halyn folder does not exist at first: either writeFile or the store's first save has to
    // make it.
    QString path() const { return dir.path() + "/Halyn/defaults.json"; }
};

TEST_F(UserDefaults, EveryTypeSurvivesARoundTripThroughTheFile)
{
    // The length is explicit because the data begins with a zero byte, where a plain C string
    // would end. The text "$data" inside it must not be confused with the marker used on disk.
    const QByteArray binary("\x00\xff\x10 \"$data\"\n", 13);
    const QStringList list{"one", "zwei, drei", "", "ü ✓"};
    {
        Store d(path());
        d.setBool("b", true);
        d.setInt("max", std::numeric_limits<qint64>::max());
        d.setInt("min", std::numeric_limits<qint64>::min());
        d.setInt("odd", 9007199254740993LL); // not representable as a double
        d.setDouble("pi", 3.141592653589793);
        d.setDouble("whole", 2.0);
        d.setString("s", "quote \" and \\ and ✓");
        d.setStringList("list", list);
        d.setData("data", binary);
        d.setData("empty", QByteArray());
    } // the destructor saves
    // A new store has nothing in memory, so each answer below comes from the file.
    Store d(path());
    EXPECT_EQ(d.boolValue("b"), true);
    EXPECT_EQ(d.intValue("max"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d.intValue("min"), std::numeric_limits<qint64>::min());
    // Going through a double would round this to 9007199254740992.
    EXPECT_EQ(d.intValue("odd"), 9007199254740993LL);
    EXPECT_EQ(d.doubleValue("pi"), 3.141592653589793);
    EXPECT_EQ(d.doubleValue("whole"), 2.0);
    EXPECT_EQ(d.intValue("whole"), 2); // a whole double is an integer too once written
    EXPECT_EQ(d.stringValue("s"), QString("quote \" and \\ and ✓"));
    EXPECT_EQ(d.stringListValue("list"), list);
    EXPECT_EQ(d.dataValue("data"), binary);
    // The getter returns an optional, so this also shows that empty data stays present: an absent
    // value would not compare equal.
    EXPECT_EQ(d.dataValue("empty"), QByteArray());
    // Binary data is stored as an object with the single key "$data" and Base64 text, which tells
    // it apart from an ordinary string.
    const QJsonObject onDisk = QJsonDocument::fromJson(readAll(path())).object();
    EXPECT_EQ(onDisk.value("data").toObject().value("$data").toString(), QString::fromLatin1(binary.toBase64()));
}

TEST_F(UserDefaults, AValueOfAnotherTypeReadsAsAbsent)
{
    // The file is written by hand because the setters could not produce some of these values, such
    // as a mixed list or broken Base64.
    writeFile(path(), R"({"bool": true, "int": 7, "frac": 2.5, "string": "7", "list": ["a", "b"],
        "mixed": ["a", 1], "data": {"$data": "AAE="}, "badData": {"$data": "!!"},
        "object": {"x": 1}, "null": null, "huge": 1e300})");
    Store d(path());
    struct Case {
        const char *key;
        bool isBool, isInt, isDouble, isString, isList, isData;
    };
    // Numbers overlap and nothing else does: 7 reads as an integer and a double, 2.5 only as a
    // double. 1e300 is whole but far beyond 64 bits, so it is no integer either. The string "7" is
    // not converted, and one element that is not a string rules out the whole list.
    const Case cases[] = {
        {"bool", true, false, false, false, false, false},    {"int", false, true, true, false, false, false},
        {"frac", false, false, true, false, false, false},    {"string", false, false, false, true, false, false},
        {"list", false, false, false, false, true, false},    {"mixed", false, false, false, false, false, false},
        {"data", false, false, false, false, false, true},    {"badData", false, false, false, false, false, false},
        {"object", false, false, false, false, false, false}, {"null", false, false, false, false, false, false},
        {"huge", false, false, true, false, false, false},    {"missing", false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.boolValue(c.key).has_value(), c.isBool);
        EXPECT_EQ(d.intValue(c.key).has_value(), c.isInt);
        EXPECT_EQ(d.doubleValue(c.key).has_value(), c.isDouble);
        EXPECT_EQ(d.stringValue(c.key).has_value(), c.isString);
        EXPECT_EQ(d.stringListValue(c.key).has_value(), c.isList);
        EXPECT_EQ(d.dataValue(c.key).has_value(), c.isData);
        // contains asks about the key, not the type: "null" and "badData" are there although no
        // getter can read them.
        EXPECT_EQ(d.contains(c.key), QByteArray(c.key) != "missing");
    }
    EXPECT_EQ(d.dataValue("data"), QByteArray("\x00\x01", 2));
}

TEST_F(UserDefaults, RegisteredValuesAnswerOnlyForAbsentKeys)
{
    Store d(path());
    d.registerDefaults({{"flag", true},
                        {"limit", 50},
                        {"name", "x"},
                        {"blob", QByteArray("ab")},
                        {"list", QStringList{"p"}},
                        {"ratio", 0.5}});
    // A registered value answers the getters but does not make its key count as stored.
    EXPECT_FALSE(d.contains("flag"));
    EXPECT_EQ(d.boolValue("flag"), true);
    EXPECT_EQ(d.intValue("limit"), 50);
    EXPECT_EQ(d.stringValue("name"), QString("x"));
    EXPECT_EQ(d.dataValue("blob"), QByteArray("ab"));
    EXPECT_EQ(d.stringListValue("list"), QStringList{"p"});
    EXPECT_EQ(d.doubleValue("ratio"), 0.5);

    d.setBool("flag", false);
    // A stored false must win over the registered true; it is not the same as having no value.
    EXPECT_EQ(d.boolValue("flag"), false);
    d.setString("limit", "many"); // a stored value of another type hides the registered one
    EXPECT_EQ(d.intValue("limit"), std::nullopt);
    d.remove("flag");
    // With the stored value gone, the registered one shows through again.
    EXPECT_EQ(d.boolValue("flag"), true);
    d.synchronize();
    // Registered values stay in memory. Writing them out would turn them into stored ones at the
    // next start.
    EXPECT_FALSE(QJsonDocument::fromJson(readAll(path())).object().contains("flag"));
}

TEST_F(UserDefaults, EveryWriteSignalsItsKeyEvenWithTheSameValue)
{
    Store d(path());
    QSignalSpy spy(&d, &Store::changed);
    d.setInt("n", 1);
    d.setInt("n", 1);
    d.setDouble("x", std::nan(""));
    d.remove("n");
    d.remove("never-set"); // nothing to remove, nothing to say
    // Two for "n" set twice, one for the NaN and one for removing "n" make four. ASSERT is used
    // because the lines below index into the spy.
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(0).at(0).toString(), "n");
    EXPECT_EQ(spy.at(2).at(0).toString(), "x");
    EXPECT_FALSE(d.contains("x")); // JSON cannot hold NaN
}

TEST_F(UserDefaults, WritesAreCoalescedIntoOneBackgroundSaveOnTheNextEventLoopTurn)
{
    Store d(path());
    for (int i = 0; i < 100; ++i)
        d.setDouble("bloomIntensity", i / 100.0);
    // No event has been processed since the first write, so no save can have started, yet the
    // getter below already answers with the last value, 99 / 100.0.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(d.doubleValue("bloomIntensity"), 0.99);
    // This turn starts the save, so it must come before the wait; the other way round the pool
    // would have nothing to wait for.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone(); // the save runs off the main thread
    ASSERT_TRUE(QFile::exists(path()));
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path())).object().value("bloomIntensity").toDouble(), 0.99);

    // A background save that loses the race to a synchronous one is dropped, not written last.
    d.setDouble("bloomIntensity", 0.1);
    QCoreApplication::processEvents();
    d.setDouble("bloomIntensity", 0.2);
    ASSERT_TRUE(d.synchronize());
    // Lets a background save of 0.1 that is still under way finish, so that it would show in the
    // file if it were written after 0.2.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path())).object().value("bloomIntensity").toDouble(), 0.2);
}

TEST_F(UserDefaults, NewFilesArePrivateAndAnExistingModeIsKept)
{
    {
        Store d(path());
        d.setBool("a", true);
        ASSERT_TRUE(d.synchronize());
    }
    // Owner only: read and write for the file, plus search for the folder that the save created.
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(modeOf(QFileInfo(path()).absolutePath()), 0700);

    // 0640 differs from the 0600 of a new file, so a save that replaced the file without carrying
    // its mode over would be noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    Store d(path());
    d.setBool("a", false);
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(modeOf(path()), 0640);
}

TEST_F(UserDefaults, AnUnreadableFileIsSetAsideBeforeTheFirstSave)
{
    // Three ways to be unreadable: JSON cut short, valid JSON whose top level is not an object,
    // and bytes that are not text.
    const QByteArray corrupt[] = {"{\"a\": tru", "[1, 2]", "\xff\xfe garbage"};
    for (const QByteArray &bytes : corrupt) {
        SCOPED_TRACE(bytes.toStdString());
        QTemporaryDir scratch;
        const QString file = scratch.path() + "/defaults.json";
        writeFile(file, bytes);
        Store d(file);
        EXPECT_FALSE(d.contains("a"));
        EXPECT_EQ(readAll(file), bytes); // reading alone never touches it
        // The first change is what leads to a save, and only then is the old file moved out of the
        // way.
        d.setBool("b", true);
        ASSERT_TRUE(d.synchronize());

        const QStringList aside = QDir(scratch.path()).entryList({"defaults.json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        // The suffix is eight digits, a dash and six digits.
        EXPECT_TRUE(QRegularExpression(R"(^defaults\.json\.unreadable-\d{8}-\d{6}$)").match(aside.first()).hasMatch());
        EXPECT_EQ(readAll(scratch.path() + "/" + aside.first()), bytes);
        // A separate store reads the new file while d is still alive, which works because
        // synchronize has already written it.
        EXPECT_EQ(Store(file).boolValue("b"), true);

        d.setBool("b", false); // set aside once only
        ASSERT_TRUE(d.synchronize());
        // After the first save the file is the store's own, so a second save must replace it and
        // not set it aside as well.
        EXPECT_EQ(QDir(scratch.path()).entryList({"defaults.json.unreadable-*"}, QDir::Files).size(), 1);
    }
}

// A regular file where the folder should be makes every save fail, even for root.
TEST_F(UserDefaults, AFailedSaveStaysPendingUntilAWriteSucceeds)
{
    // Three ways to save again once the obstacle is gone; each must bring back the value whose
    // first save failed.
    enum class Retry { NextChange, Synchronize, Destructor };
    for (const Retry retry : {Retry::NextChange, Retry::Synchronize, Retry::Destructor}) {
        SCOPED_TRACE(int(retry));
        QTemporaryDir scratch;
        const QString blocker = scratch.path() + "/Halyn";
        const QString file = blocker + "/defaults.json";
        writeFile(blocker, "not a folder");
        QStringList log;
        // The sink holds a reference to log, so it is taken out again before log goes out of
        // scope.
        Log::setSinkForTesting([&](const QString &line) { log << line; });
        {
            Store d(file);
            d.setString("lost", "unless retried");
            QCoreApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone(); // the background save fails
            // One failed save logs one line. ASSERT guards the call to first below.
            ASSERT_EQ(log.size(), 1);
            EXPECT_TRUE(log.first().startsWith("Halyn: saving preferences failed: ")) << log.first().toStdString();
            EXPECT_TRUE(d.hasUnsavedChanges());
            // The blocker is still there, so this second attempt fails too and the change has to
            // stay pending.
            EXPECT_FALSE(d.synchronize()) << "a failed save is not success";
            EXPECT_TRUE(d.hasUnsavedChanges());

            ASSERT_TRUE(QFile::remove(blocker));
            switch (retry) {
            case Retry::NextChange:
                // Only "next" changes here, but the save must carry the pending "lost" along with
                // it.
                d.setBool("next", true);
                QCoreApplication::processEvents();
                QThreadPool::globalInstance()->waitForDone();
                EXPECT_FALSE(d.hasUnsavedChanges());
                break;
            case Retry::Synchronize:
                EXPECT_TRUE(d.synchronize());
                EXPECT_FALSE(d.hasUnsavedChanges());
                break;
            case Retry::Destructor: // what quitting does
                // Nothing to call: the scope's end runs the destructor, which has to save by
                // itself.
                break;
            }
        }
        Log::setSinkForTesting({});
        // Read by a new store after d is gone, so the value can only come from the file.
        EXPECT_EQ(Store(file).stringValue("lost"), QString("unless retried"));
    }
}
}
