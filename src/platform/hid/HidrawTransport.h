#pragma once

#include "HidReceivers.h"

class QSocketNotifier;

// A hidraw node (or any descriptor that keeps report boundaries, like a SOCK_SEQPACKET socket),
// non-blocking: one read is one input report, one write one output report. It owns the
// descriptor. End of file or a read error (the device unplugged) closes it once.
class HidrawTransport final : public HidChannel {
    Q_OBJECT
public:
    explicit HidrawTransport(int fd, QObject *parent = nullptr);
    ~HidrawTransport() override;

    bool write(const QByteArray &report) override;
    bool isOpen() const { return m_fd >= 0; }

private:
    void readReady();
    void close();

    int m_fd;
    bool m_socket = false;
    QSocketNotifier *m_notifier = nullptr;
};
