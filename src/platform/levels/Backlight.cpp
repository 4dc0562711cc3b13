/*
 * Picks one backlight folder, holds its brightness file open and turns the raw value into a
 * fraction. find() must succeed before read() gives anything: it ranks the folders, takes the
 * first with a usable maximum and an openable brightness file, and stores descriptor, name and
 * maximum together. close() resets the three together, so an open descriptor always comes with a
 * positive maximum and read() can divide by it.
 */
#include "Backlight.h"

#include "OutsideFile.h"

#include <QDir>

#include <unistd.h>

#include <algorithm>
#include <array>

namespace {
int rankOfType(const QByteArray &type)
{
    if (type == "firmware")
        return 0;
    if (type == "platform")
        return 1;
    if (type == "raw")
        return 2;
    // An unknown or empty type ranks last but stays a candidate.
    return 3;
}

QByteArray readSmall(const QString &path)
{
    return OutsideFile::head(path, 64).bytes;
}
}

Backlight::Backlight(QString root) : m_root(std::move(root)) {}

Backlight::~Backlight()
{
    close();
}

void Backlight::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_device.clear();
    m_max = 0;
}

std::optional<long long> Backlight::parseNumber(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    // The largest long long has 19 digits; a 19-digit text beyond it still fails in toLongLong.
    if (trimmed.isEmpty() || trimmed.size() > 19)
        return std::nullopt;
    for (char c : trimmed)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const long long value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool Backlight::find()
{
    close();
    QDir dir(m_root);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // sysfs lists devices as symbolic links to folders.
    struct Candidate {
        int rank;
        QString name;
    };
    std::vector<Candidate> candidates;
    for (const QString &name : std::as_const(names))
        candidates.push_back({rankOfType(readSmall(dir.filePath(name + QStringLiteral("/type"))).trimmed()), name});
    // Stable, so the name order from entryList survives within a rank.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.rank < b.rank; });
    for (const Candidate &c : candidates) {
        const auto max = parseNumber(readSmall(dir.filePath(c.name + QStringLiteral("/max_brightness"))));
        if (!max || *max <= 0)
            continue;
        OutsideFile::Opened brightness = OutsideFile::open(dir.filePath(c.name + QStringLiteral("/brightness")));
        if (!brightness.ok())
            continue;
        m_fd = brightness.release();
        m_device = c.name;
        m_max = *max;
        return true;
    }
    return false;
}

std::optional<float> Backlight::read() const
{
    if (m_fd < 0)
        return std::nullopt;
    std::array<char, 32> buffer{};
    // Reading at offset 0 each time needs no seek and gets the current value.
    const ssize_t n = ::pread(m_fd, buffer.data(), buffer.size(), 0);
    if (n <= 0)
        return std::nullopt;
    const auto value = parseNumber(QByteArray(buffer.data(), int(n)));
    if (!value)
        return std::nullopt;
    // For example, 300 of 1200 gives 0.25.
    return float(double(*value) / double(m_max));
}
