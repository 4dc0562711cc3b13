#pragma once

#include "HidReceivers.h"

#include <QList>
#include <QPointer>

// A receiver interface whose output reports are kept and whose input reports the test sends.
class FakeHidChannel final : public HidChannel {
public:
    bool write(const QByteArray &report) override
    {
        written << report;
        return true;
    }
    void answer(const QByteArray &report) { Q_EMIT received(report); }
    void unplug() { Q_EMIT closed(); }

    QList<QByteArray> written;
};

// Receivers a test plugs in and out. open() hands out a new channel while one is attached.
class FakeHidReceivers final : public HidReceivers {
public:
    std::unique_ptr<HidChannel> open() override
    {
        ++opens;
        if (!attached)
            return nullptr;
        auto channel = std::make_unique<FakeHidChannel>();
        last = channel.get();
        return channel;
    }
    void watch() override { watching = true; }
    void unwatch() override { watching = false; }
    void plugIn()
    {
        attached = true;
        Q_EMIT arrived();
    }

    bool attached = false;
    bool watching = false;
    int opens = 0;
    QPointer<FakeHidChannel> last;
};
