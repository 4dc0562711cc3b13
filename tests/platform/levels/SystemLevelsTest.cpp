/*
 * Checks brightness read from a temporary folder laid out like the kernel's backlight class, and
 * output volume taken from a scripted FakeAudioServer. For brightness, a lookup picks the device
 * and later reads take its current value from the files. For volume, LinuxSystemLevels follows
 * whichever sink the server names as default and signals when that sink's level or mute state
 * changes. The order of calls matters in both: a device must be looked up, and a default named,
 * before there is a level to report.
 */
#include "Backlight.h"
#include "FakeAudioServer.h"
#include "LinuxSystemLevels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The values are kept as text because they go into the files as they stand, which lets a case hold
// something that is no number, such as "lots".
struct BacklightDevice {
    const char *name;
    const char *type;
    const char *max;
    const char *brightness;
};

// Truncating makes a second write replace the old text whole. The file closes when the function
// returns, so the text is on disk before the caller reads it back.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Gives each device a folder of its own under root, with one value per file and a closing newline,
// so the reader has to cope with that newline.
void makeDevices(const QTemporaryDir &root, const std::vector<BacklightDevice> &devices)
{
    for (const BacklightDevice &d : devices) {
        const QString dir = root.filePath(QString::fromLatin1(d.name));
        QDir().mkpath(dir);
        write(dir + QStringLiteral("/type"), QByteArray(d.type) + "\n");
        write(dir + QStringLiteral("/max_brightness"), QByteArray(d.max) + "\n");
        write(dir + QStringLiteral("/brightness"), QByteArray(d.brightness) + "\n");
    }
}

AudioDevice sink(quint32 index, const char *name, float volume, bool muted = false)
{
    return AudioDevice{index, QString::fromLatin1(name), QString::fromLatin1(name), volume, muted, false};
}
}

TEST(SystemLevels, BacklightPrefersFirmwareThenPlatformThenRawAndSkipsUnusableOnes)
{
    struct Case {
        const char *what;
        std::vector<BacklightDevice> devices;
        const char *chosen; // "" for none
        std::optional<float> level;
    };
    // The level is brightness over max_brightness: 3 of 15 gives 0.2. In the case by name, b_raw
    // is created first, yet a_raw is chosen, at 7 of 10.
    const std::vector<Case> cases = {
        {"firmware over raw",
         {{"intel_backlight", "raw", "1000", "250"}, {"acpi_video0", "firmware", "100", "50"}},
         "acpi_video0",
         0.5f},
        {"platform over raw",
         {{"intel_backlight", "raw", "1000", "250"}, {"dell_backlight", "platform", "15", "3"}},
         "dell_backlight",
         0.2f},
        {"raw alone", {{"intel_backlight", "raw", "1000", "250"}}, "intel_backlight", 0.25f},
        {"a zero maximum is skipped",
         {{"acpi_video0", "firmware", "0", "0"}, {"amdgpu_bl0", "raw", "255", "51"}},
         "amdgpu_bl0",
         0.2f},
        {"an unreadable maximum is skipped", {{"acpi_video0", "firmware", "lots", "3"}}, "", std::nullopt},
        {"by name within a type", {{"b_raw", "raw", "10", "2"}, {"a_raw", "raw", "10", "7"}}, "a_raw", 0.7f},
        {"none", {}, "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        makeDevices(root, c.devices);
        Backlight backlight(root.path());
        // An empty chosen name begins with the terminating zero, so this expects find() to fail
        // exactly in the cases that name no device.
        EXPECT_EQ(backlight.find(), *c.chosen != 0);
        EXPECT_EQ(backlight.device(), QString::fromLatin1(c.chosen));
        const auto level = backlight.read();
        ASSERT_EQ(level.has_value(), c.level.has_value());
        // The assertion above has made both sides agree, so when level holds a value the expected
        // one does too and can be dereferenced.
        if (level) {
            EXPECT_FLOAT_EQ(*level, *c.level);
        }
    }
}

TEST(SystemLevels, BacklightReadsTheCurrentValueEachTimeAndNothingWhenItIsGarbled)
{
    QTemporaryDir root;
    makeDevices(root, {{"acpi_video0", "firmware", "200", "50"}});
    Backlight backlight(root.path());
    ASSERT_TRUE(backlight.find());
    EXPECT_FLOAT_EQ(*backlight.read(), 0.25f);

    const QString file = root.filePath(QStringLiteral("acpi_video0/brightness"));
    write(file, "200\n");
    EXPECT_FLOAT_EQ(*backlight.read(), 1.0f);
    // The device stays chosen, but text that does not parse gives no value rather than the last
    // good one, 1.0.
    write(file, "half\n");
    EXPECT_FALSE(backlight.read());

    // The device went away: found no more, and nothing read.
    QDir(root.filePath(QStringLiteral("acpi_video0"))).removeRecursively();
    EXPECT_FALSE(backlight.find());
    EXPECT_FALSE(backlight.read());
}

TEST(SystemLevels, SysfsNumbers)
{
    // Spaces and newlines around the digits are accepted; a sign, a trailing letter or a second
    // number is not. The last entry has twenty digits, more than a long long can hold, and must
    // give nothing rather than a wrapped or clamped number.
    const std::vector<std::pair<QByteArray, std::optional<long long>>> cases = {
        {"42\n", 42},
        {"0", 0},
        {" 7 \n", 7},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"-1\n", std::nullopt},
        {"4x\n", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Backlight::parseNumber(text), expected) << text.toStdString();
}

TEST(SystemLevels, OutputVolumeIsTheDefaultSinksAndIsAnnouncedOnlyWhenItChanges)
{
    FakeAudioServer audio;
    // The path holds no backlight, so this test deals with audio alone.
    LinuxSystemLevels levels(audio, QStringLiteral("/nonexistent"));
    QSignalSpy announced(&levels, &SystemLevels::outputVolumeChanged);
    EXPECT_FALSE(levels.outputVolume());

    audio.setConnected(true);
    audio.replaceSinks({sink(1, "speakers", 0.5f), sink(2, "hdmi", 1.2f)});
    EXPECT_FALSE(levels.outputVolume()) << "no default named yet";
    EXPECT_EQ(announced.count(), 0);

    audio.setDefaults(QStringLiteral("speakers"), QStringLiteral("mic"));
    EXPECT_EQ(levels.outputVolume(), (OutputVolume{0.5f, false}));
    EXPECT_EQ(announced.count(), 1);

    // Another sink, or a source, changing is no news for the default output.
    audio.updateSink(sink(2, "hdmi", 0.3f));
    audio.updateSource(AudioDevice{5, QStringLiteral("mic"), QStringLiteral("mic"), 0.9f, true, false});
    EXPECT_EQ(announced.count(), 1);

    // The volume stays at 0.5 and just the mute flag flips, which is enough for an announcement.
    audio.updateSink(sink(1, "speakers", 0.5f, true));
    EXPECT_EQ(levels.outputVolume(), (OutputVolume{0.5f, true}));
    EXPECT_EQ(announced.count(), 2);

    // Switching the default output is a change of level (amplified levels are not clamped).
    audio.updateSink(sink(2, "hdmi", 1.2f));
    audio.setDefaults(QStringLiteral("hdmi"), QStringLiteral("mic"));
    EXPECT_EQ(levels.outputVolume(), (OutputVolume{1.2f, false}));
    EXPECT_EQ(announced.count(), 3);

    // The default output removed, then the server lost: no output at all, announced once each.
    audio.removeSink(2);
    EXPECT_FALSE(levels.outputVolume());
    EXPECT_EQ(announced.count(), 4);
    // The output was already gone once its sink was removed, so losing the server changes nothing
    // and the count stays at 4.
    audio.setConnected(false);
    EXPECT_FALSE(levels.outputVolume());
    EXPECT_EQ(announced.count(), 4);
    EXPECT_TRUE(audio.sinks().isEmpty());
    EXPECT_TRUE(audio.defaultSinkName().isEmpty());
}

TEST(SystemLevels, SetMutedAsksTheDefaultSinkAndReportsItsAnswerLater)
{
    FakeAudioServer audio;
    LinuxSystemLevels levels(audio, QStringLiteral("/nonexistent"));
    std::vector<bool> answers;
    auto record = [&answers](bool ok) { answers.push_back(ok); };

    // Without a default output: false, and never before setMuted returns.
    levels.setMuted(true, record);
    EXPECT_TRUE(answers.empty());
    // The refusal comes through the event loop, so a caller can rely on setMuted returning before
    // its callback runs, even when there is nothing to mute.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 1000));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(audio.muteRequests.isEmpty());

    answers.clear();
    audio.setConnected(true);
    audio.replaceSinks({sink(3, "speakers", 0.4f)});
    audio.setDefaults(QStringLiteral("speakers"), {});
    levels.setMuted(true, record);
    // The request names the sink and then waits in the fake until answerMute settles it; the
    // callback has not run yet.
    ASSERT_EQ(audio.muteRequests.size(), 1);
    EXPECT_EQ(audio.muteRequests.first().sink, QStringLiteral("speakers"));
    EXPECT_TRUE(audio.muteRequests.first().muted);
    audio.answerMute(true);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(levels.outputVolume(), (OutputVolume{0.4f, true}));

    levels.setMuted(false, record);
    // A refused request reports false and leaves the level as it was, so the sink still reads as
    // muted from the earlier success.
    audio.answerMute(false);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(levels.outputVolume(), (OutputVolume{0.4f, true}));
}

TEST(SystemLevels, BrightnessComesFromTheBacklightFoundAtTheLastLookup)
{
    FakeAudioServer audio;
    QTemporaryDir root;
    LinuxSystemLevels levels(audio, root.path());
    EXPECT_FALSE(levels.hasBrightness());
    EXPECT_FALSE(levels.brightness());

    makeDevices(root, {{"acpi_video0", "firmware", "10", "4"}});
    EXPECT_FALSE(levels.brightness()) << "not looked up again yet";
    // hasBrightness() does the lookup, while brightness() just reads the device already found.
    // That is why the line above still gets nothing although the files exist, and the line below
    // gets 4 of 10.
    EXPECT_TRUE(levels.hasBrightness());
    EXPECT_FLOAT_EQ(*levels.brightness(), 0.4f);
}
