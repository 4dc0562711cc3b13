#pragma once

#include <QString>

#include <optional>

// A display backlight under /sys/class/backlight. Of several devices the firmware one is
// preferred, then the platform one, then a raw one (the kernel's own advice: raw devices
// often bypass the firmware's curve); by name within a type. The brightness file stays open
// and is re-read in place, so a read is one system call.
class Backlight {
public:
    static constexpr const char *defaultRoot = "/sys/class/backlight";

    explicit Backlight(QString root = QString::fromLatin1(defaultRoot));
    ~Backlight();
    Backlight(const Backlight &) = delete;
    Backlight &operator=(const Backlight &) = delete;

    // Chooses the device afresh; true when one with a positive maximum was found.
    bool find();
    // The chosen device's folder name; empty when none.
    QString device() const { return m_device; }
    // brightness / max_brightness; nothing without a device or when the read fails.
    std::optional<float> read() const;

    // A sysfs number ("42\n"); nothing for anything else.
    static std::optional<long long> parseNumber(const QByteArray &text);

private:
    void close();

    QString m_root;
    QString m_device;
    int m_fd = -1;
    long long m_max = 0;
};
