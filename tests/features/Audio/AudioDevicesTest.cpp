/*
 * Checks how the sound server's devices become the lists of outputs and inputs shown to the user,
 * with a fake server in place of a real one. Plain functions filter the devices and find the
 * default; the switcher store and the output menu keep such lists up to date while they listen. A
 * choice travels the other way: it becomes a request to the server, and the shown default moves
 * only after the server agrees. Devices are chosen by index but requested by name.
 */
#include "AudioDevices.h"
#include "AudioOutput.h"
#include "AudioSwitcherStore.h"

#include "FakeAudioServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Stereo unless told otherwise; the channel count matters to the output menu, which leaves out a
// device with none.
AudioDevice device(quint32 index, const char *name, const char *description, int channels = 2)
{
    AudioDevice d;
    d.index = index;
    d.name = QString::fromLatin1(name);
    d.description = QString::fromLatin1(description);
    d.volume = 0.5f;
    d.channels = channels;
    return d;
}

// A monitor arrives among the sources like a microphone, and only this flag tells them apart.
AudioDevice monitor(quint32 index, const char *name, const char *description)
{
    AudioDevice d = device(index, name, description);
    d.isMonitor = true;
    return d;
}

using Devices = QList<::AudioDevices::Device>;
}

// A namespace of its own: the fixture takes the suite's name, which the devices' namespace has too.
namespace audio_devices_test {
// A desk with speakers, a headset (an output and an input), an output that cannot be named,
// the speakers' monitor and a microphone. Index 0 is a device like any other.
class AudioDevices : public testing::Test {
protected:
    // Connects first, then fills in the devices and defaults, so each test starts with a server
    // that answers. The tests rely on these indexes: outputs 0, 3 and 4, inputs 5 and 6, monitor
    // 1.
    void SetUp() override
    {
        audio.setConnected(true);
        audio.replaceSinks({device(0, "speakers", "Built-in Speakers"), device(3, "headset-out", "Wireless Buds"),
                            device(4, "nameless", "")});
        audio.replaceSources({monitor(1, "speakers.monitor", "Monitor of Built-in Speakers"),
                              device(5, "headset-in", "Wireless Buds"), device(6, "mic", "USB Microphone")});
        audio.setDefaults(QStringLiteral("speakers"), QStringLiteral("mic"));
    }

    // Declared in the fixture, so it outlives the stores that the tests build on it as locals.
    FakeAudioServer audio;
};

TEST_F(AudioDevices, IconHintFollowsTheFourWordsInAnyCase)
{
    const std::pair<const char *, const char *> cases[] = {
        {"My AIRPODS", "headphones"},
        {"Studio Headphones Amp", "headphones"},
        {"Wireless Buds", "headphones"},
        {"beats solo", "headphones"},
        {"Built-in Speakers", "speaker"},
        {"Earphones", "speaker"},
        {"", "speaker"},
        {"Headset Mono", "speaker"},
    };
    // The words match anywhere in the name, so "Headphones" counts inside a longer text.
    // "Earphones" and "Headset Mono" contain none of them and fall back to the speaker.
    for (const auto &[name, hint] : cases)
        EXPECT_EQ(::AudioDevices::iconHint(QString::fromUtf8(name)), QLatin1String(hint)) << name;
}

TEST_F(AudioDevices, OutputsAreSinksInputsAreRealSourcesAndUnnamedDevicesAreNowhere)
{
    using Scope = ::AudioDevices::Scope;
    EXPECT_EQ(::AudioDevices::list(audio, Scope::output),
              (Devices{{0, QStringLiteral("Built-in Speakers")}, {3, QStringLiteral("Wireless Buds")}}));
    EXPECT_EQ(::AudioDevices::list(audio, Scope::input),
              (Devices{{5, QStringLiteral("Wireless Buds")}, {6, QStringLiteral("USB Microphone")}}));
    // Index 0 is a valid default, so "no default" has to be an empty optional and not a zero.
    EXPECT_EQ(::AudioDevices::defaultId(audio, Scope::output), 0u);
    EXPECT_EQ(::AudioDevices::defaultId(audio, Scope::input), 6u);

    // A monitor as the server's default input, or a default that is not listed, is no default.
    audio.setDefaults(QStringLiteral("gone"), QStringLiteral("speakers.monitor"));
    // The two names are missing for different reasons: "gone" matches no sink, while the monitor
    // exists as a source but is filtered out of the inputs.
    EXPECT_EQ(::AudioDevices::defaultId(audio, Scope::output), std::nullopt);
    EXPECT_EQ(::AudioDevices::defaultId(audio, Scope::input), std::nullopt);
}

TEST_F(AudioDevices, TheStoreListensOnceWhileShownAndKeepsItsListsWhileHidden)
{
    AudioSwitcherStore store(audio);
    EXPECT_TRUE(store.outputs().isEmpty()) << "nothing is read before the module shows";

    store.startListening();
    store.startListening();
    EXPECT_EQ(store.outputs().size(), 2) << "listening refreshes at once";
    EXPECT_EQ(store.defaultOutput(), 0u);
    // Two starts leave one listener of each kind; a second one would repeat each refresh and
    // outlast a single stop.
    EXPECT_EQ(audio.sinkListeners(), 1);
    EXPECT_EQ(audio.sourceListeners(), 1);
    EXPECT_EQ(audio.defaultsListeners(), 1);

    QSignalSpy outputs(&store, &AudioSwitcherStore::outputsChanged);
    QSignalSpy rows(&store, &AudioSwitcherStore::outputRowsChanged);
    AudioDevice louder = device(0, "speakers", "Built-in Speakers");
    louder.volume = 0.9f;
    // Sends the same index, name and description with a new volume, so the list built from it
    // compares equal and no signal is due.
    audio.updateSink(louder);
    EXPECT_EQ(outputs.count(), 0) << "a volume change is no change of the list";
    EXPECT_EQ(rows.count(), 0);
    audio.setDefaults(QStringLiteral("headset-out"), QStringLiteral("mic"));
    EXPECT_EQ(store.defaultOutput(), 3u);
    EXPECT_EQ(outputs.count(), 0);
    // The rows carry the mark of the current device, so they change with the default even though
    // the device list itself does not.
    EXPECT_EQ(rows.count(), 1) << "the mark moves";

    store.stopListening();
    EXPECT_EQ(audio.sinkListeners() + audio.sourceListeners() + audio.defaultsListeners(), 0);
    // Device 3 leaves and device 7 arrives while nobody listens, so the store sees both only at
    // the next start.
    audio.removeSink(3);
    audio.updateSink(device(7, "usb", "USB Headphones"));
    EXPECT_EQ(store.outputs().size(), 2) << "the last lists stay while hidden";
    EXPECT_EQ(store.defaultOutput(), 3u);

    // A second stop must do no harm, and the start after it must add its listeners again.
    store.stopListening();
    store.startListening();
    EXPECT_EQ(audio.sinkListeners(), 1);
    EXPECT_EQ(store.outputs(),
              (Devices{{0, QStringLiteral("Built-in Speakers")}, {7, QStringLiteral("USB Headphones")}}));
    // The server still names "headset-out", but no listed sink has that name any more.
    EXPECT_EQ(store.defaultOutput(), std::nullopt) << "the default output left";
    const QVariantList shown = store.outputRows();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(
        shown[1].toMap(),
        (QVariantMap{{"deviceId", qint64(7)}, {"name", "USB Headphones"}, {"headphones", true}, {"current", false}}));
}

// Without a sound server the module says no server answers, as Bluetooth says its service is
// missing, instead of two empty lists; it follows the server coming and going while shown.
TEST_F(AudioDevices, WithoutASoundServerTheStoreSaysSoInsteadOfListingNothing)
{
    AudioSwitcherStore store(audio);
    store.startListening();
    EXPECT_TRUE(store.serverAnswers());
    // Created after listening began, so it counts only the loss and the return of the server.
    QSignalSpy answers(&store, &AudioSwitcherStore::serverAnswersChanged);
    audio.setConnected(false);
    EXPECT_FALSE(store.serverAnswers());
    EXPECT_EQ(answers.count(), 1);
    // The rows are empty without a server, and the title and subtitle below explain why.
    EXPECT_TRUE(store.outputRows().isEmpty());
    EXPECT_EQ(AudioSwitcherStore::emptyTitle(), "Sound Unavailable");
    EXPECT_EQ(AudioSwitcherStore::emptySubtitle(), "No sound server (PulseAudio or PipeWire) answers.");
    audio.setConnected(true);
    EXPECT_TRUE(store.serverAnswers());
    EXPECT_EQ(answers.count(), 2);
}

TEST_F(AudioDevices, ChoosingADeviceAsksTheServerAndTheMarkMovesWhenItAgrees)
{
    AudioSwitcherStore store(audio);
    store.startListening();

    store.selectInput(1); // the monitor is not an input
    store.selectOutput(4); // nameless, so not listed
    store.selectOutput(99);
    // All three choices are outside the store's lists, so none of them reaches the server.
    EXPECT_TRUE(audio.defaultRequests.isEmpty());

    store.selectOutput(3);
    store.selectInput(5);
    ASSERT_EQ(audio.defaultRequests.size(), 2);
    EXPECT_EQ(audio.defaultRequests[0].side, FakeAudioServer::Side::sink);
    EXPECT_EQ(audio.defaultRequests[0].name, QStringLiteral("headset-out"));
    EXPECT_EQ(audio.defaultRequests[1].side, FakeAudioServer::Side::source);
    EXPECT_EQ(audio.defaultRequests[1].name, QStringLiteral("headset-in"));
    EXPECT_EQ(store.defaultOutput(), 0u) << "shown once the server says so";

    // The answers go to the waiting requests in order: the output change is accepted, the input
    // change refused.
    audio.answerDefault(true);
    audio.answerDefault(false);
    EXPECT_EQ(store.defaultOutput(), 3u);
    // The refused request leaves the microphone as the default input.
    EXPECT_EQ(store.defaultInput(), 6u);
    const QVariantList rows = store.outputRows();
    EXPECT_FALSE(rows[0].toMap().value("current").toBool());
    EXPECT_TRUE(rows[1].toMap().value("current").toBool());
}

TEST_F(AudioDevices, TheOutputMenuListsPlayableOutputsAndFollowsTheServerFromWarmUp)
{
    // A named sink with no channels: only its channel count can keep it out of the menu.
    audio.updateSink(device(8, "silent", "No Channels", 0));
    AudioOutput output(audio);
    output.warmUp();
    // Warming up twice must still leave a single listener.
    output.warmUp();
    EXPECT_EQ(audio.sinkListeners(), 1);
    EXPECT_EQ(output.devices(),
              (Devices{{0, QStringLiteral("Built-in Speakers")}, {3, QStringLiteral("Wireless Buds")}}));
    EXPECT_EQ(output.defaultDevice(), 0u);

    QSignalSpy changed(&output, &AudioOutput::devicesChanged);
    audio.updateSink(device(9, "hdmi", "HDMI Output"));
    EXPECT_EQ(output.devices().size(), 3) << "a new output is listed without asking";
    audio.setDefaults(QStringLiteral("hdmi"), QStringLiteral("mic"));
    // One signal for the new output and one for the moved default, as the rows show both.
    EXPECT_EQ(changed.count(), 2);
    int current = 0;
    for (const QVariant &row : output.deviceRows())
        current += row.toMap().value("current").toBool() ? 1 : 0;
    // Counts the marks over all rows, so a mark left behind on the old default would show up as 2.
    EXPECT_EQ(current, 1);

    output.select(8);
    EXPECT_TRUE(audio.defaultRequests.isEmpty()) << "an output that cannot play is not offered";
    output.select(3);
    ASSERT_EQ(audio.defaultRequests.size(), 1);
    EXPECT_EQ(audio.defaultRequests[0].name, QStringLiteral("headset-out"));
}
}
