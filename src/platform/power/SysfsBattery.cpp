/*
 * Builds a BatteryReading from the kernel's power supply folders. read() picks the battery folder
 * and looks through the supplies for an online Mains one, readFiles() collects the attributes it
 * could read, and parse() turns that map into figures without touching the disk. A file that could
 * not be read is missing from the map, so number() and positive() report it as absent rather than
 * as zero.
 */
#include "SysfsBattery.h"

#include "OutsideFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
std::optional<qint64> number(const QMap<QString, QByteArray> &files, const char *name)
{
    const auto it = files.constFind(QString::fromLatin1(name));
    if (it == files.cend())
        return std::nullopt;
    bool ok = false;
    // Attribute files end in a newline, hence the trim; empty or non-numeric text fails the
    // conversion and reads as absent.
    const qint64 v = it->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> positive(const QMap<QString, QByteArray> &files, const char *name)
{
    const auto v = number(files, name);
    return v && *v > 0 ? std::optional<double>(double(*v)) : std::nullopt;
}

QString text(const QMap<QString, QByteArray> &files, const char *name)
{
    return QString::fromLatin1(files.value(QString::fromLatin1(name)).trimmed());
}

QMap<QString, QByteArray> readFiles(const QDir &folder, const QStringList &names)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : names) {
        const OutsideFile::Read r = OutsideFile::whole(folder.filePath(name), SysfsBattery::fileCap);
        if (r.ok())
            files.insert(name, r.bytes);
    }
    return files;
}
}

std::optional<BatteryReading> SysfsBattery::parse(const QMap<QString, QByteArray> &files, bool mainsOnline)
{
    // A folder without any of the figures is no battery we can say anything about.
    BatteryReading r;
    // One family is taken for both figures so that their ratio stays in one unit. With
    // energy_full_design alone present, energyFull stays absent even if charge_full exists.
    if (positive(files, "energy_full_design") || positive(files, "energy_full")) {
        r.energyFull = positive(files, "energy_full");
        r.energyFullDesign = positive(files, "energy_full_design");
    } else {
        r.energyFull = positive(files, "charge_full");
        r.energyFullDesign = positive(files, "charge_full_design");
    }
    // The kernel's capacity is the charge in percent, not the health figure UPower calls Capacity,
    // so r.capacity stays unset. Without that file the charge is worked out: energy_now 30000000
    // of energy_full 40000000 gives 75. energyFull is above zero whenever it is set, so the
    // division is defined.
    if (const auto capacity = number(files, "capacity"))
        r.percentage = double(*capacity);
    else if (const auto now = number(files, "energy_now"); now && r.energyFull)
        r.percentage = double(*now) / *r.energyFull * 100.0;
    else if (const auto charge = number(files, "charge_now"); charge && r.energyFull)
        r.percentage = double(*charge) / *r.energyFull * 100.0;
    // The kernel writes -1 or nothing when the battery does not count cycles; 0 is as unknown
    // on most firmware, but a new battery may truly have none, so it is shown.
    r.cycles = number(files, "cycle_count");
    if (r.cycles && *r.cycles < 0)
        r.cycles.reset();
    const QString status = text(files, "status");
    r.charging = status == QLatin1String("Charging");
    r.full = status == QLatin1String("Full");
    // A charging battery must have outside power, even when the supply feeding it is not of type
    // Mains, such as USB.
    r.external = mainsOnline || r.charging;
    return r;
}

std::optional<BatteryReading> SysfsBattery::read(const QString &root, const QString &name)
{
    const QDir dir(root);
    // A name from outside never leaves the root.
    const bool plainName = !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
    // The search is sorted by name, so BAT0 is used before BAT1. A name that is given but unusable
    // leaves the list empty instead of falling back to the first BAT* folder, which could be a
    // different battery.
    QStringList batteries;
    if (name.isEmpty())
        batteries = dir.entryList({QStringLiteral("BAT*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    else if (plainName && QFileInfo(dir.filePath(name)).isDir())
        batteries = {name};
    if (batteries.isEmpty())
        return std::nullopt;
    bool mains = false;
    // Each supply is looked at, since the adapter's folder name differs between machines and its
    // type file tells what it is.
    for (const QString &supply : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const auto f = readFiles(QDir(dir.filePath(supply)), {QStringLiteral("type"), QStringLiteral("online")});
        if (f.value(QStringLiteral("type")).trimmed() == "Mains" && f.value(QStringLiteral("online")).trimmed() == "1")
            mains = true;
    }
    const QDir battery(dir.filePath(batteries.constFirst()));
    const auto files = readFiles(
        battery, {QStringLiteral("energy_full"), QStringLiteral("energy_full_design"), QStringLiteral("energy_now"),
                  QStringLiteral("charge_full"), QStringLiteral("charge_full_design"), QStringLiteral("charge_now"),
                  QStringLiteral("capacity"), QStringLiteral("cycle_count"), QStringLiteral("status")});
    return parse(files, mains);
}
