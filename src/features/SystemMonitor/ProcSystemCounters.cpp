/*
 * Reads processor, memory, disk and network figures from the kernel's text files and statvfs. The
 * reading methods fetch capped text and hand it to parsers that work on text alone. Processor and
 * network figures are running totals, and nothing is kept between calls, so a rate needs two
 * readings compared by the caller. A failed processor, memory or disk reading comes back empty
 * rather than as zero; a network interface that cannot be read is left out of the result.
 */
#include "ProcSystemCounters.h"

#include "OutsideFile.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <cerrno>
#include <limits>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// /proc and /sys files are regular files whose size reads as 0 or 4096 whatever they hold, so
// the cap bounds the read.
std::optional<QByteArray> readCapped(const QByteArray &path, qsizetype cap)
{
    OutsideFile::Read read = OutsideFile::head(QFile::decodeName(path), cap);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.bytes);
}

// The whole text must be one number: "12a" fails because parsing stops before the end, and a minus
// sign or a value past 64 bits fails too.
std::optional<quint64> parseNumber(QByteArrayView digits, int base = 10)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    const char *end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The result is a view into the caller's text, which must stay alive while it is used.
QByteArrayView trimmedLine(QByteArrayView text)
{
    const qsizetype newline = text.indexOf('\n');
    if (newline >= 0)
        text = text.first(newline);
    return text.trimmed();
}

// Saturating, so a corrupt file can never wrap a sum into a small value.
quint64 add(quint64 a, quint64 b)
{
    // Comparing with the room left above b avoids computing a sum that has already wrapped.
    return a > ~quint64(0) - b ? ~quint64(0) : a + b;
}
}

std::optional<CpuTicks> ProcCounters::cpuTicks(QByteArrayView stat)
{
    // The space matters: it selects the line for the whole machine and refuses a single core's
    // line such as "cpu0".
    if (!stat.startsWith("cpu "))
        return std::nullopt;
    QByteArrayView line = trimmedLine(stat).sliced(4);
    // user nice system idle iowait irq softirq steal
    std::array<quint64, 8> fields{};
    int count = 0;
    // Reading stops after eight columns. The guest columns that can follow are already counted in
    // user and nice, so adding them would count that time twice.
    while (count < int(fields.size())) {
        while (!line.isEmpty() && isSpace(line.front()))
            line = line.sliced(1);
        if (line.isEmpty())
            break;
        qsizetype length = 0;
        while (length < line.size() && !isSpace(line[length]))
            ++length;
        const auto value = parseNumber(line.first(length));
        if (!value)
            return std::nullopt;
        fields[count++] = *value;
        line = line.sliced(length);
    }
    // Idle is the fourth column, so fewer than four are useless. Later columns that are absent
    // stay zero.
    if (count < 4)
        return std::nullopt;
    CpuTicks ticks;
    for (const quint64 f : fields)
        ticks.total = add(ticks.total, f);
    // Waiting for I/O counts as idle: "cpu 10 0 5 80 5 0 0 0" gives a total of 100 and an idle of
    // 85.
    ticks.idle = add(fields[3], fields[4]);
    return ticks;
}

std::optional<MemoryReading> ProcCounters::memoryInfo(QByteArrayView meminfo)
{
    std::optional<quint64> total;
    std::optional<quint64> available;
    // Stops as soon as both values are known, so later lines are neither read nor checked.
    while (!meminfo.isEmpty() && !(total && available)) {
        const qsizetype newline = meminfo.indexOf('\n');
        const QByteArrayView line = newline < 0 ? meminfo : meminfo.first(newline);
        // A last line without a newline leaves the rest empty, which ends the loop.
        meminfo = newline < 0 ? QByteArrayView() : meminfo.sliced(newline + 1);
        std::optional<quint64> *target = line.startsWith("MemTotal:")       ? &total
                                         : line.startsWith("MemAvailable:") ? &available
                                                                            : nullptr;
        if (!target)
            continue;
        QByteArrayView value = line.sliced(line.indexOf(':') + 1).trimmed();
        if (!value.endsWith(" kB"))
            return std::nullopt;
        const auto kib = parseNumber(value.chopped(3).trimmed());
        // Checked before multiplying, since the product in bytes could wrap. A value of 2048 kB
        // becomes 2097152.
        if (!kib || *kib > ~quint64(0) / 1024)
            return std::nullopt;
        *target = *kib * 1024;
    }
    if (!total || !available)
        return std::nullopt;
    return MemoryReading{*total, *available};
}

std::optional<quint64> ProcCounters::counter(QByteArrayView text)
{
    return parseNumber(trimmedLine(text));
}

std::optional<quint32> ProcCounters::interfaceFlags(QByteArrayView text)
{
    QByteArrayView line = trimmedLine(text);
    // The number parser does not accept a base prefix, so it is cut off first: "0x9" is parsed as
    // "9".
    if (line.startsWith("0x"))
        line = line.sliced(2);
    const auto value = parseNumber(line, 16);
    if (!value || *value > 0xffffffffu)
        return std::nullopt;
    return quint32(*value);
}

ProcSystemCounters::ProcSystemCounters() : m_roots(Roots{}) {}

std::optional<CpuTicks> ProcSystemCounters::cpu()
{
    const auto text = readCapped(QFile::encodeName(m_roots.proc + QStringLiteral("/stat")), statCap);
    return text ? ProcCounters::cpuTicks(*text) : std::nullopt;
}

std::optional<MemoryReading> ProcSystemCounters::memory()
{
    const auto text = readCapped(QFile::encodeName(m_roots.proc + QStringLiteral("/meminfo")), meminfoCap);
    return text ? ProcCounters::memoryInfo(*text) : std::nullopt;
}

std::optional<DiskReading> ProcSystemCounters::disk()
{
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(m_roots.volume).constData(), &vfs) != 0)
        return std::nullopt;
    const auto bytes = [&](quint64 blocks) {
        // Block counts are in units of the fragment size; the block size stands in when that is
        // zero.
        const quint64 size = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
        // Clamps to the largest signed value instead of overflowing. The size is tested first so
        // that a zero never divides; the result is then 0.
        return size && blocks > quint64(std::numeric_limits<qint64>::max()) / size ? std::numeric_limits<qint64>::max()
                                                                                   : qint64(blocks * size);
    };
    // Available means blocks open to unprivileged users, so space reserved for root counts as
    // neither available nor missing from the total.
    return DiskReading{bytes(vfs.f_blocks), bytes(vfs.f_bavail)};
}

InterfaceCounters ProcSystemCounters::network()
{
    InterfaceCounters counters;
    const QByteArray folder = QFile::encodeName(m_roots.sys + QStringLiteral("/class/net"));
    DIR *dir = ::opendir(folder.constData());
    // Without the folder the result is an empty map, the same as when no interface qualifies.
    if (!dir)
        return counters;
    while (const dirent *entry = ::readdir(dir)) {
        // The name is copied because the next readdir call may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        const QByteArray base = folder + '/' + name;
        const auto flags = readCapped(base + "/flags", counterCap);
        // Flags of 0x9 hold the loopback bit, 0x8, so that interface is skipped below.
        const auto parsedFlags = flags ? ProcCounters::interfaceFlags(*flags) : std::nullopt;
        // The loopback carries this machine's talk to itself, which is no network traffic.
        if (!parsedFlags || (*parsedFlags & IFF_LOOPBACK))
            continue;
        const auto rx = readCapped(base + "/statistics/rx_bytes", counterCap);
        const auto tx = readCapped(base + "/statistics/tx_bytes", counterCap);
        const auto in = rx ? ProcCounters::counter(*rx) : std::nullopt;
        const auto out = tx ? ProcCounters::counter(*tx) : std::nullopt;
        // An interface can vanish between these reads. Both counters are required, so a half-read
        // one is not reported with a false zero.
        if (in && out)
            counters[QFile::decodeName(name)] = InterfaceBytes{*in, *out};
    }
    ::closedir(dir);
    return counters;
}
