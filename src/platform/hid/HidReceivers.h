#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

// One open HID interface: output reports go out whole, input reports come back one by one.
class HidChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HidChannel() override = default;

    // Sends one output report (the first byte is its report id); false when it could not be sent.
    virtual bool write(const QByteArray &report) = 0;

Q_SIGNALS:
    void received(const QByteArray &report);
    // The device went away or failed; nothing more arrives.
    void closed();
};

// The wireless receivers the program may talk to (a Logitech receiver's HID++ interface).
class HidReceivers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HidReceivers() override = default;

    // The first receiver interface attached, opened; null when there is none or it cannot be opened.
    virtual std::unique_ptr<HidChannel> open() = 0;
    // While watched, `arrived` tells of a receiver plugged in later.
    virtual void watch() = 0;
    virtual void unwatch() = 0;

Q_SIGNALS:
    void arrived();
};
