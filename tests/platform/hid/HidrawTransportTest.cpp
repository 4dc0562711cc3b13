/*
 * Runs HidrawTransport over a socket pair in place of a device node, first under a
 * ReceiverHIDReader and then alone. OneChannel hands the reader one end as its channel; FarEnd
 * reads the requests from the other end and writes canned replies back. FarEnd answers from a
 * socket notifier, so no reply comes unless waitFor turns the event loop. Closing the far
 * descriptor plays the receiver being unplugged.
 */
#include "HidrawTransport.h"
#include "ManualScheduler.h"
#include "ReceiverHIDReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// Runs the event loop until `done` holds or 5 s pass (the far end answers through it).
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so a condition that came true in the last round counts even past the
    // deadline.
    return done();
}

// A receiver at the far end of a SOCK_SEQPACKET pair (which keeps report boundaries like
// hidraw): slot 1 holds a device with Unified Battery at feature index 6 and no name feature.
class FarEnd {
public:
    explicit FarEnd(int fd) : m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { answer(); });
    }
    ~FarEnd() { closeNow(); }
    void closeNow()
    {
        // The notifier must stop before its descriptor closes. Setting m_fd to -1 lets the
        // destructor call this again after a test already has.
        m_notifier.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QList<QByteArray> requests;

private:
    void send(QByteArray r)
    {
        r.resize(20, '\0');
        ASSERT_EQ(::write(m_fd, r.constData(), size_t(r.size())), 20);
    }
    void answer()
    {
        char buffer[64];
        ssize_t n;
        // The socket is non-blocking: the loop drains the queued requests and ends when read
        // returns -1, or 0 once the peer has closed.
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            const QByteArray r(buffer, qsizetype(n));
            requests << r;
            if (r.startsWith(QByteArray::fromHex("1101000d1004")))
                send(QByteArray::fromHex("1101000d06"));
            else if (r.startsWith(QByteArray::fromHex("1101000e0005")))
                send(QByteArray::fromHex("1101000e00"));
            else if (r.startsWith(QByteArray::fromHex("1101061d")))
                send(QByteArray::fromHex("1101061d42000100"));
            else if (r.at(1) != 1)
                send(QByteArray::fromHex("10") + r.mid(1, 1) + QByteArray::fromHex("8f") + r.mid(2, 2)
                     + QByteArray::fromHex("09"));
        }
    }
    int m_fd;
    QSocketNotifier m_notifier;
};

class OneChannel final : public HidReceivers {
public:
    explicit OneChannel(int fd) : m_fd(fd) {}
    std::unique_ptr<HidChannel> open() override
    {
        if (m_fd < 0)
            return nullptr;
        // The descriptor passes to the transport, and m_fd becomes -1, so a second open() gives
        // null.
        return std::make_unique<HidrawTransport>(std::exchange(m_fd, -1));
    }
    void watch() override {}
    void unwatch() override {}

private:
    int m_fd;
};
}

TEST(HidrawTransport, TalksToAReceiverUntilItGoes)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    FarEnd far(fds[1]);
    OneChannel receivers(fds[0]);
    ManualScheduler scheduler;
    ReceiverHIDReader reader(receivers, scheduler);
    int updates = 0;
    reader.onUpdate = [&] { ++updates; };
    reader.start();
    ASSERT_TRUE(reader.isOpen());

    ASSERT_TRUE(waitFor([&] { return reader.currentReadings().size() == 1; }));
    const ReceiverHIDReader::Reading reading = reader.currentReadings().first();
    EXPECT_EQ(reading.level, 0x42);
    EXPECT_EQ(reading.charge, DeviceChargeState::charging);
    // A device without the name feature keeps "Device".
    EXPECT_EQ(reading.name, QStringLiteral("Device"));
    // Every request went out whole: twenty bytes, long report.
    ASSERT_FALSE(far.requests.isEmpty());
    for (const QByteArray &r : std::as_const(far.requests)) {
        // Packet boundaries are kept, so a request written in two pieces would show here as two
        // shorter entries.
        EXPECT_EQ(r.size(), 20);
        EXPECT_EQ(quint8(r.at(0)), 0x11);
    }

    far.closeNow();
    ASSERT_TRUE(waitFor([&] { return !reader.isOpen(); }));
    EXPECT_TRUE(reader.currentReadings().isEmpty());
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(HidrawTransport, WritesFailOnceClosed)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    HidrawTransport transport(fds[0]);
    int closed = 0;
    QObject::connect(&transport, &HidChannel::closed, [&] { ++closed; });
    EXPECT_TRUE(transport.write(QByteArray(20, '\x11')));
    ::close(fds[1]);
    ASSERT_TRUE(waitFor([&] { return closed > 0; }));
    EXPECT_FALSE(transport.isOpen());
    EXPECT_FALSE(transport.write(QByteArray(20, '\x11')));
    // One more turn of the loop gives a repeated closed signal the chance to be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
}
