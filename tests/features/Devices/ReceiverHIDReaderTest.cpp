#include "FakeHidReceivers.h"
#include "ManualScheduler.h"
#include "ReceiverHIDReader.h"

#include <gtest/gtest.h>

namespace {
using Charge = DeviceChargeState;
using Kind = DeviceKind;

// "11 01 00 0d" → bytes; a request is padded with zeros to its 20 bytes.
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}
QByteArray request(const char *hex)
{
    QByteArray r = bytes(hex);
    r.resize(20, '\0');
    return r;
}
QByteArray answer(const char *hex, qsizetype length = 20)
{
    QByteArray r = bytes(hex);
    if (r.size() < length)
        r.resize(length, '\0');
    return r;
}
// A name chunk answer: the text's Latin-1 bytes after the four header bytes.
QByteArray chunk(const char *header, const QByteArray &latin1)
{
    return answer(header).left(4) + latin1 + QByteArray(qMax<qsizetype>(0, 16 - latin1.size()), '\0');
}

class ReceiverHIDReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        receivers.attached = true;
        reader.onUpdate = [this] { ++updates; };
        reader.start();
        ASSERT_NE(receivers.last, nullptr);
        channel = receivers.last;
        channel->written.clear();
    }
    QList<QByteArray> sent()
    {
        QList<QByteArray> list = channel->written;
        channel->written.clear();
        return list;
    }
    // Slot 1 through the battery lookup and the name-feature lookup; the requests they cause
    // are left unread.
    void lookUp(int index = 1)
    {
        const QByteArray i(1, char(index));
        channel->answer(QByteArray::fromHex("11") + i + bytes("00 0d 06 00 00"));
        channel->answer(QByteArray::fromHex("11") + i + bytes("00 0e 04 00 00"));
    }
    QList<ReceiverHIDReader::Reading> readings() const { return reader.currentReadings(); }

    FakeHidReceivers receivers;
    ManualScheduler scheduler;
    ReceiverHIDReader reader{receivers, scheduler};
    FakeHidChannel *channel = nullptr;
    int updates = 0;
};
}

TEST_F(ReceiverHIDReaderTest, ASlotFromLookupToFinishedName)
{
    // The probe at start asked every slot for Unified Battery.
    reader.probe();
    const QList<QByteArray> probe = sent();
    ASSERT_EQ(probe.size(), 7);
    EXPECT_EQ(probe[0], request("11 01 00 0d 10 04"));
    EXPECT_EQ(probe[5], request("11 06 00 0d 10 04"));
    EXPECT_EQ(probe[6], request("11 ff 00 0d 10 04"));

    channel->answer(answer("11 01 00 0d 06 00 00"));
    EXPECT_EQ(sent(), (QList<QByteArray>{request("11 01 06 1d"), request("11 01 00 0e 00 05")}));
    channel->answer(answer("11 01 06 1d 37 04 01 00"));
    EXPECT_EQ(updates, 1);
    channel->answer(answer("11 01 00 0e 04 00 00"));
    EXPECT_EQ(sent(), (QList<QByteArray>{request("11 01 04 2c"), request("11 01 04 0c")}));
    channel->answer(answer("11 01 04 2c 03"));
    channel->answer(answer("11 01 04 0c 14"));
    EXPECT_EQ(sent(), QList<QByteArray>{request("11 01 04 1c 00")});
    // Just after the length: the empty name, then the part received so far.
    EXPECT_EQ(readings().value(0).name, QString());
    // Twenty characters: a full chunk of 16, then the rest from character 16.
    channel->answer(chunk("11 01 04 1c", "MX Master 3S for"));
    EXPECT_EQ(readings().value(0).name, QStringLiteral("MX Master 3S for"));
    EXPECT_EQ(sent(), QList<QByteArray>{request("11 01 04 1c 10")});
    EXPECT_EQ(updates, 1);
    channel->answer(chunk("11 01 04 1c", " Mac"));
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(readings(), (QList<ReceiverHIDReader::Reading>{
                              {QStringLiteral("MX Master 3S for Mac"), Kind::mouse, 55, Charge::charging}}));
    EXPECT_EQ(reader.charge(QStringLiteral("mx master 3s FOR MAC")), Charge::charging);
    EXPECT_EQ(reader.charge(QStringLiteral("Other")), Charge::unknown);

    // The same status again changes nothing; later polls ask only for the battery.
    channel->answer(answer("11 01 06 1d 37 04 01 00"));
    EXPECT_EQ(updates, 2);
    scheduler.advance(ReceiverHIDReader::pollInterval);
    channel->answer(answer("11 01 00 0d 06 00 00"));
    const QList<QByteArray> again = sent();
    EXPECT_EQ(again.size(), 8);
    EXPECT_EQ(again.last(), request("11 01 06 1d"));
}

TEST_F(ReceiverHIDReaderTest, ChargeStatesAndLevels)
{
    const struct {
        const char *status;
        qsizetype length;
        int level;
        Charge charge;
    } cases[] = {
        {"11 01 06 1d 37 00 00", 20, 55, Charge::discharging},
        {"11 01 06 1d 37 00 01", 20, 55, Charge::charging},
        {"11 01 06 1d 38 00 02", 20, 56, Charge::charging},
        {"11 01 06 1d 64 08 03", 20, 100, Charge::full},
        // 4 is the protocol's charging error, not charging.
        {"11 01 06 1d 40 00 04", 20, 64, Charge::unknown},
        {"11 01 06 1d 41 00 05", 20, 65, Charge::unknown},
        // Six bytes: no charging status.
        {"11 01 06 1d 42 00", 6, 66, Charge::unknown},
        // Only coarse levels: the flags, never the 0 as a level.
        {"11 01 06 1d 00 02 00", 20, 20, Charge::discharging},
        {"11 01 06 1d 00 04 00", 20, 50, Charge::discharging},
        {"11 01 06 1d 00 08 03", 20, 100, Charge::full},
        {"11 01 06 1d 00 01 00", 20, 5, Charge::discharging},
    };
    lookUp();
    for (const auto &c : cases) {
        channel->answer(answer(c.status, c.length));
        ASSERT_EQ(readings().size(), 1) << c.status;
        EXPECT_EQ(readings()[0].level, c.level) << c.status;
        EXPECT_EQ(readings()[0].charge, c.charge) << c.status;
    }
    const int before = updates;
    // A 0 without flags is no level at all; a status of another feature or function is not ours.
    channel->answer(answer("11 01 06 1d 00 00 00"));
    channel->answer(answer("11 01 07 1d 10 00 00"));
    channel->answer(answer("11 01 06 0d 10 00 00"));
    channel->answer(answer("11 02 06 1d 10 00 00"));
    EXPECT_EQ(updates, before);
    EXPECT_EQ(readings()[0].level, 5);
}

TEST_F(ReceiverHIDReaderTest, OlderBatteryFeaturesAsFallbacks)
{
    // No Unified Battery: Battery Level Status is asked for next, then Battery Voltage.
    channel->answer(answer("11 02 00 0d 00"));
    EXPECT_EQ(sent(), QList<QByteArray>{request("11 02 00 0a 10 00")});
    channel->answer(answer("11 02 00 0a 00"));
    EXPECT_EQ(sent(), QList<QByteArray>{request("11 02 00 0b 10 01")});
    channel->answer(answer("11 02 00 0b 00"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(readings().isEmpty());

    // Level status: function 0, level, next level, status.
    channel->answer(answer("11 03 00 0d 00"));
    channel->answer(answer("11 03 00 0a 08"));
    EXPECT_EQ(sent().mid(1, 1), QList<QByteArray>{request("11 03 08 0d")});
    const struct {
        const char *report;
        int level;
        Charge charge;
    } levelStatus[] = {
        {"11 03 08 0d 32 14 00", 50, Charge::discharging}, {"11 03 08 0d 32 14 01", 50, Charge::charging},
        {"11 03 08 0d 5a 14 02", 90, Charge::charging},    {"11 03 08 0d 64 14 03", 100, Charge::full},
        {"11 03 08 0d 20 14 04", 32, Charge::charging},    {"11 03 08 0d 20 14 06", 32, Charge::unknown},
    };
    for (const auto &c : levelStatus) {
        channel->answer(answer(c.report));
        EXPECT_EQ(readings().value(0).level, c.level) << c.report;
        EXPECT_EQ(readings().value(0).charge, c.charge) << c.report;
    }
    // 0 is "unknown" in this feature: the last level stays.
    channel->answer(answer("11 03 08 0d 00 00 00"));
    EXPECT_EQ(readings().value(0).level, 32);

    // Voltage: millivolts big-endian, flags with the charging bit.
    channel->answer(answer("11 04 00 0d 00"));
    channel->answer(answer("11 04 00 0a 00"));
    channel->answer(answer("11 04 00 0b 09"));
    const struct {
        const char *report;
        int level;
        Charge charge;
    } voltage[] = {
        {"11 04 09 0d 10 5a 00", 100, Charge::discharging}, // 4186 mV
        {"11 04 09 0d 0d ac 00", 0, Charge::discharging}, // 3500 mV
        {"11 04 09 0d 0e e3 80", 50, Charge::charging}, // 3811 mV
        {"11 04 09 0d 10 00 81", 92, Charge::full}, // 4096 mV
        {"11 04 09 0d 0f 00 83", 56, Charge::unknown}, // 3840 mV
    };
    for (const auto &c : voltage) {
        channel->answer(answer(c.report));
        const auto reading = readings().value(1);
        EXPECT_EQ(reading.charge, c.charge) << c.report;
        EXPECT_EQ(reading.level, c.level) << c.report;
    }
    // The curve rises with the voltage and stays within 0…100.
    int last = 0;
    for (int mv = 3000; mv <= 4500; mv += 7) {
        const int p = ReceiverHIDReader::percentForMillivolts(mv);
        EXPECT_GE(p, last) << mv;
        EXPECT_LE(p, 100);
        last = p;
    }
}

TEST_F(ReceiverHIDReaderTest, ErrorsDropTheLevel)
{
    lookUp(1);
    channel->answer(answer("11 01 06 1d 20 00 00"));
    ASSERT_EQ(updates, 1);
    // A short error report for another slot: nothing happens.
    channel->answer(answer("10 02 8f 00 0d 09 00", 7));
    EXPECT_EQ(updates, 1);
    channel->answer(answer("10 01 8f 00 0d 09 00", 7));
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(readings().isEmpty());
    channel->answer(answer("10 01 8f 00 0d 09 00", 7));
    EXPECT_EQ(updates, 2);
}

TEST_F(ReceiverHIDReaderTest, NamesChunksAndDuplicates)
{
    lookUp(1);
    channel->answer(answer("11 01 06 1d 50 00 00"));
    channel->answer(answer("11 01 04 2c 00"));
    channel->answer(answer("11 01 04 0c 0a"));
    sent();
    // Ten characters padded with zeros: done after one chunk. 0xE9 is é (Latin-1).
    channel->answer(chunk("11 01 04 1c", QByteArray("Cl\xe9 Keys K")));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(readings().value(0).name, QString::fromUtf8("Clé Keys K"));
    EXPECT_EQ(readings().value(0).kind, Kind::keyboard);
    // A duplicate answer after the name is done is ignored.
    const int before = updates;
    channel->answer(chunk("11 01 04 1c", QByteArray("XXXXXXXXXXXXXXXX")));
    EXPECT_EQ(readings().value(0).name, QString::fromUtf8("Clé Keys K"));
    EXPECT_EQ(updates, before);

    // Slot 2: the name arrives twice over ("KeysKeys"), with duplicated answers interleaved.
    lookUp(2);
    channel->answer(answer("11 02 06 1d 50 00 00"));
    channel->answer(answer("11 02 04 0c 08"));
    channel->answer(answer("11 02 04 0c 08"));
    channel->answer(answer("11 02 04 2c 08"));
    channel->answer(answer("11 02 04 2c 00"));
    channel->answer(chunk("11 02 04 1c", "KeysKeys"));
    channel->answer(chunk("11 02 04 1c", "Other"));
    const auto second = readings().value(1);
    EXPECT_EQ(second.name, QStringLiteral("Keys"));
    EXPECT_EQ(second.kind, Kind::headphones);
    // Only one chunk request went out for each slot's name.
    int chunkRequests = 0;
    for (const QByteArray &r : sent())
        chunkRequests += r.startsWith(bytes("11 02 04 1c"));
    EXPECT_EQ(chunkRequests, 1);

    const std::pair<const char *, const char *> doubles[] = {{"KeysKeys", "Keys"}, {"abab", "ab"}, {"aba", "aba"},
                                                             {"ab", "ab"},         {"aa", "aa"},   {"", ""}};
    for (const auto &[in, out] : doubles)
        EXPECT_EQ(ReceiverHIDReader::dedouble(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST_F(ReceiverHIDReaderTest, AnExchangeUnansweredSinceThePollStartsAgain)
{
    channel->answer(answer("11 01 00 0d 06 00 00"));
    sent();
    // The name-feature lookup is lost. The next poll asks again; one more battery answer does
    // not start a second exchange.
    channel->answer(answer("11 01 00 0d 06 00 00"));
    EXPECT_EQ(sent(), QList<QByteArray>{request("11 01 06 1d")});
    // The first poll gives it a whole interval; the second starts it again.
    reader.probe();
    EXPECT_FALSE(sent().contains(request("11 01 00 0e 00 05")));
    reader.probe();
    QList<QByteArray> restart = sent();
    EXPECT_EQ(restart.first(), request("11 01 00 0e 00 05"));
    channel->answer(answer("11 01 00 0e 04 00 00"));
    channel->answer(answer("11 01 04 0c 03"));
    channel->answer(chunk("11 01 04 1c", "Pad"));
    channel->answer(answer("11 01 06 1d 09 00 00"));
    EXPECT_EQ(readings().value(0).name, QStringLiteral("Pad"));
}

TEST_F(ReceiverHIDReaderTest, OnlyHidppReportsCount)
{
    const struct {
        const char *report;
        qsizetype length;
    } ignored[] = {{"20 01 00 0d 06", 20}, {"11 01 00", 3}, {"01 01 00 0d 06", 20}};
    for (const auto &c : ignored)
        channel->answer(answer(c.report, c.length));
    EXPECT_TRUE(sent().isEmpty());
    // A short report (0x10) counts.
    channel->answer(answer("10 01 00 0d 06 00 00", 7));
    EXPECT_EQ(sent().size(), 2);
}

TEST_F(ReceiverHIDReaderTest, ReceiversComeAndGo)
{
    lookUp(1);
    channel->answer(answer("11 01 06 1d 50 00 00"));
    EXPECT_EQ(scheduler.pendingCount(), 1);
    channel->unplug();
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(readings().isEmpty());
    EXPECT_FALSE(reader.isOpen());
    // Nothing polls without a receiver.
    EXPECT_EQ(scheduler.pendingCount(), 0);

    receivers.plugIn();
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(receivers.last->written.size(), 7);

    reader.stop();
    EXPECT_FALSE(receivers.watching);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    receivers.plugIn();
    EXPECT_FALSE(reader.isOpen());
}

TEST(ReceiverHIDReader, TypeTable)
{
    const Kind table[] = {Kind::keyboard, Kind::generic, Kind::generic, Kind::mouse,      Kind::trackpad,
                          Kind::trackpad, Kind::generic, Kind::generic, Kind::headphones, Kind::generic,
                          Kind::generic,  Kind::generic, Kind::generic};
    for (int code = 0; code < int(std::size(table)); ++code)
        EXPECT_EQ(ReceiverHIDReader::kindForType(code), table[code]) << code;
    EXPECT_EQ(ReceiverHIDReader::kindForType(255), Kind::generic);
}
