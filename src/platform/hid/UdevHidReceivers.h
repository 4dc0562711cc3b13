#pragma once

#include "HidReceivers.h"

#include <QSet>
#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Receivers found through libudev: hidraw nodes that ReceiverFinder accepts, opened read-write
// and non-blocking. A node the user may not open is logged once and skipped (the README shows
// the udev rule that grants it). A udev monitor, only while watched, tells of new nodes.
class UdevHidReceivers final : public HidReceivers {
    Q_OBJECT
public:
    explicit UdevHidReceivers(QObject *parent = nullptr);
    ~UdevHidReceivers() override;

    std::unique_ptr<HidChannel> open() override;
    void watch() override;
    void unwatch() override;

private:
    void monitorReady();

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QSet<QString> m_refused;
};
