/*
 * Finds receivers by listing hidraw nodes through libudev, and opens the first one that both
 * passes ReceiverFinder and lets itself be opened. For each node, candidateFor climbs to its HID
 * parent and to that device's own parent for the facts the test needs. Separately, watch() puts a
 * udev monitor on the main loop, and monitorReady turns its events into arrived(); it opens
 * nothing itself, so a listener has to call open() again. Both paths share one udev context, held
 * from construction to destruction.
 */
#include "UdevHidReceivers.h"

#include "HidrawTransport.h"
#include "Log.h"
#include "ReceiverFinder.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// sysfs's report_descriptor: a regular file, read without blocking and never past the cap.
QByteArray readDescriptor(const QString &path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // One byte over the cap tells a file of exactly 4096 bytes, which is kept, from a longer
        // one, which reaches 4097 and is dropped whole instead of being judged on a cut
        // descriptor.
        bytes.resize(ReceiverFinder::maxDescriptorBytes + 1);
        qsizetype total = 0;
        while (total < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += n;
        }
        bytes.truncate(total > ReceiverFinder::maxDescriptorBytes ? 0 : total);
    }
    ::close(fd);
    return bytes;
}

ReceiverFinder::Candidate candidateFor(udev_device *hidraw)
{
    ReceiverFinder::Candidate c;
    // In libudev a parent belongs to its child device, so neither parent is unreferenced here.
    udev_device *hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (!hid)
        return c;
    c.hidId = text(udev_device_get_property_value(hid, "HID_ID"));
    if (udev_device *parent = udev_device_get_parent(hid)) {
        c.parentSubsystem = text(udev_device_get_subsystem(parent));
        c.parentType = text(udev_device_get_devtype(parent));
    }
    // Spares a file read for other devices; their descriptor stays empty, and isReceiver refuses
    // them on the parent or vendor anyway.
    if (c.parentSubsystem == QLatin1String("usb")
        && ReceiverFinder::vendorOf(c.hidId) == ReceiverFinder::logitechVendor)
        c.descriptor = readDescriptor(text(udev_device_get_syspath(hid)) + QStringLiteral("/report_descriptor"));
    return c;
}
}

UdevHidReceivers::UdevHidReceivers(QObject *parent) : HidReceivers(parent), m_udev(udev_new()) {}

UdevHidReceivers::~UdevHidReceivers()
{
    unwatch();
    if (m_udev)
        udev_unref(m_udev);
}

std::unique_ptr<HidChannel> UdevHidReceivers::open()
{
    if (!m_udev)
        return nullptr;
    udev_enumerate *enumerate = udev_enumerate_new(m_udev);
    if (!enumerate)
        return nullptr;
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    std::unique_ptr<HidChannel> channel;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        udev_device *device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        const QString node = text(udev_device_get_devnode(device));
        if (!node.isEmpty() && ReceiverFinder::isReceiver(candidateFor(device))) {
            const int fd = ::open(node.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                channel = std::make_unique<HidrawTransport>(fd);
            } else if (!m_refused.contains(node)) {
                // Entries are never removed, so a node name is logged once in this object's life,
                // even if open() runs again at each arrival.
                m_refused.insert(node);
                Log::write(QStringLiteral("cannot open the wireless receiver %1 (%2); device batteries behind it "
                                          "stay unknown (see the README for the udev rule)")
                               .arg(node, QString::fromLocal8Bit(std::strerror(errno))));
            }
        }
        // Reached with or without a channel, so the reference is dropped before the break.
        udev_device_unref(device);
        if (channel)
            break;
    }
    udev_enumerate_unref(enumerate);
    return channel;
}

void UdevHidReceivers::watch()
{
    if (m_monitor || !m_udev)
        return;
    // The "udev" source reports a device after udev has run its rules, so the node's permissions
    // are already set when arrived() prompts an open.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor)
        return;
    udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr);
    if (udev_monitor_enable_receiving(m_monitor) < 0) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevHidReceivers::monitorReady);
}

void UdevHidReceivers::unwatch()
{
    // The notifier goes first, because releasing the monitor closes the descriptor it polls.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
}

void UdevHidReceivers::monitorReady()
{
    bool added = false;
    // Drains the queue, so several nodes added together give one arrived().
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        if (qstrcmp(udev_device_get_action(device), "add") == 0)
            added = true;
        udev_device_unref(device);
    }
    // A node that leaves closes its own channel (its reads fail), so only arrivals matter here.
    if (added)
        Q_EMIT arrived();
}
