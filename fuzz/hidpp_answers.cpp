// HID++ answers from a receiver: any sequence of reports (and polls between them) leaves the
// reader with readings only for the slots it asks about, names no longer than a device can
// announce, and requests that are always whole long reports, at most two per answer.
#include "FuzzSupport.h"
#include "ReceiverHIDReader.h"

#include <QCoreApplication>

namespace {
class NoTime final : public Scheduler {
public:
    TaskHandle after(double, Task) override { return {}; }
    TaskHandle every(double, Task) override { return {}; }
};

class RecordingChannel final : public HidChannel {
public:
    bool write(const QByteArray &report) override
    {
        written << report;
        return true;
    }
    QList<QByteArray> written;
};

class OneReceiver final : public HidReceivers {
public:
    std::unique_ptr<HidChannel> open() override
    {
        auto c = std::make_unique<RecordingChannel>();
        channel = c.get();
        return c;
    }
    void watch() override {}
    void unwatch() override {}
    RecordingChannel *channel = nullptr;
};
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp();
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NoTime time;
    OneReceiver receivers;
    ReceiverHIDReader reader(receivers, time);
    reader.start();
    FUZZ_CHECK(receivers.channel != nullptr);
    RecordingChannel *channel = receivers.channel;
    // Each report: a length byte (0 polls instead), then that many bytes (at most 64).
    size_t i = 0;
    while (i < size) {
        const size_t length = data[i++] % 65;
        if (length == 0) {
            reader.probe();
            continue;
        }
        const size_t n = std::min(length, size - i);
        const QByteArray report(reinterpret_cast<const char *>(data + i), qsizetype(n));
        i += n;
        const qsizetype before = channel->written.size();
        reader.handle(report);
        FUZZ_CHECK(channel->written.size() - before <= 2);
    }
    for (const QByteArray &r : std::as_const(channel->written)) {
        FUZZ_CHECK(r.size() == 20);
        FUZZ_CHECK(quint8(r.at(0)) == 0x11);
    }
    const QList<ReceiverHIDReader::Reading> readings = reader.currentReadings();
    FUZZ_CHECK(readings.size() <= qsizetype(std::size(ReceiverHIDReader::indexes)));
    for (const ReceiverHIDReader::Reading &r : readings) {
        FUZZ_CHECK(r.level >= 0 && r.level <= 255);
        FUZZ_CHECK(r.name.size() <= 255 + 16);
    }
    reader.stop();
    FUZZ_CHECK(reader.currentReadings().isEmpty());
    // The channel goes with deleteLater (it may be the sender being handled).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
