/*
 * Turns an icon name and a pixel size into a file path by walking theme folders on disk. find()
 * checks its input and calls findIn() for the wanted theme, which goes depth first through the
 * parents, then for hicolor, and last tries the unthemed folders. findIn() gets each theme's
 * parsed index.theme from index(), which keeps it under the file's path, size and time, and ranks
 * the listed folders by Directory::distance(). The mutex guards only that cache; the parsed
 * indexes are shared and constant, so a search goes on using one without the lock even if another
 * thread replaces it.
 */
#include "IconTheme.h"

#include "OutsideFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
const QString fallbackTheme = QStringLiteral("hicolor");
// In the order the rules give; the reader names the format from the file's own name.
const char *const extensions[] = {".png", ".svg", ".xpm"};

// A theme or icon name is one path component.
bool isOneComponent(const QString &name)
{
    // The name is joined into paths below, so a slash or ".." would lead the search out of the
    // theme folders.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// A theme's subfolder stays inside the theme.
bool isInside(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    // Compares whole components, so "48x48/apps" and "a..b/apps" pass while "../apps" does not.
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// Sizes and scales from outside, kept where their products cannot overflow.
int bounded(const QString &value, int low, int high, int fallback)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    // Clamps only what parses as an int: with a high of 65536, "100000" becomes 65536, but
    // "99999999999" does not fit an int and gives the fallback, as do "abc" and an empty value.
    return ok ? std::clamp(number, low, high) : fallback;
}

// Splits a comma-separated value, dropping blank items: "a, ,b," gives "a" and "b".
QStringList list(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items.append(trimmed);
    return items;
}

bool isFile(const QString &path)
{
    // Only asked whether it is there: a FIFO or device is refused by the reader, never opened here.
    return QFileInfo::exists(path);
}
}

bool IconThemes::Directory::matches(int pixels) const
{
    return distance(pixels) == 0;
}

// Measures in real pixels how far `pixels` lies outside the range the folder serves, 0 inside it.
// A threshold folder of size 24, threshold 2 and scale 2 serves (24-2)*2 = 44 to (24+2)*2 = 52, so
// 48 gives 0 and 64 gives 12.
int IconThemes::Directory::distance(int pixels) const
{
    // A fixed folder keeps this range of one size.
    int low = size, high = size;
    if (type == Type::scalable) {
        low = minSize;
        high = maxSize;
    } else if (type == Type::threshold) {
        low = size - threshold;
        high = size + threshold;
    }
    low *= scale;
    high *= scale;
    if (pixels < low)
        return low - pixels;
    if (pixels > high)
        return pixels - high;
    return 0;
}

// Collects every section first and interprets them afterwards, because the theme's section lists
// folders whose own sections may stand anywhere in the text.
IconThemes::Index IconThemes::parseIndex(QByteArrayView text)
{
    QHash<QString, QHash<QString, QString>> sections;
    QString section;
    for (const QByteArrayView rawLine : QByteArray::fromRawData(text.data(), text.size()).split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and those with nothing before it. When a key comes twice in a
        // section, the later value replaces the earlier.
        if (equals <= 0)
            continue;
        sections[section].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    const QHash<QString, QString> theme = sections.value(QStringLiteral("Icon Theme"));
    Index index;
    for (const QString &parent : list(theme.value(QStringLiteral("Inherits"))))
        if (isOneComponent(parent))
            index.parents.append(parent);
    // ScaledDirectories go after Directories, and findIn() keeps the first of equally distant
    // folders, so an unscaled folder wins a tie.
    const QStringList paths =
        list(theme.value(QStringLiteral("Directories"))) + list(theme.value(QStringLiteral("ScaledDirectories")));
    // With sizes and thresholds up to 65536 and scales up to 16, the largest product in distance()
    // is (65536+65536)*16 = 2097152, well within an int.
    constexpr int largest = 1 << 16;
    for (const QString &path : paths) {
        const auto found = sections.constFind(path);
        // A folder that is listed but has no section with keys has no known size, so it is left
        // out.
        if (found == sections.constEnd() || !isInside(path))
            continue;
        Directory dir;
        dir.path = path;
        dir.size = bounded(found->value(QStringLiteral("Size")), 0, largest, 0);
        // Catches a missing, unreadable, zero or negative Size alike, as all of them end up as 0.
        if (dir.size <= 0)
            continue;
        dir.scale = bounded(found->value(QStringLiteral("Scale")), 1, 16, 1);
        // MinSize and MaxSize default to Size, so a scalable folder that gives neither serves just
        // its nominal size.
        dir.minSize = bounded(found->value(QStringLiteral("MinSize")), 0, largest, dir.size);
        dir.maxSize = bounded(found->value(QStringLiteral("MaxSize")), 0, largest, dir.size);
        dir.threshold = bounded(found->value(QStringLiteral("Threshold")), 0, largest, 2);
        const QString type = found->value(QStringLiteral("Type"));
        // A missing or unknown Type counts as Threshold.
        dir.type = type == QLatin1String("Fixed")      ? Directory::Type::fixed
                   : type == QLatin1String("Scalable") ? Directory::Type::scalable
                                                       : Directory::Type::threshold;
        index.directories.append(dir);
    }
    return index;
}

IconThemes::Places IconThemes::Places::standard()
{
    Places places;
    places.themeFolders.append(QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        places.themeFolders.append(data + QStringLiteral("/icons"));
    places.unthemedFolders.append(QStringLiteral("/usr/share/pixmaps"));
    return places;
}

IconThemes::IconThemes(Places places) : m_places(std::move(places)) {}

IconThemes &IconThemes::standard()
{
    // Built on the first call, once even when threads race for it; later changes to the
    // environment are not seen.
    static IconThemes themes(Places::standard());
    return themes;
}

// Gives the theme's parsed index, or null when no theme folder has an index.theme for it or the
// file could not be read. Only the first index.theme in folder order counts, even when the theme
// is spread over several folders.
std::shared_ptr<const IconThemes::Index> IconThemes::index(const QString &theme) const
{
    QString file;
    for (const QString &folder : m_places.themeFolders) {
        const QString candidate = folder + u'/' + theme + QStringLiteral("/index.theme");
        if (isFile(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty())
        return nullptr;
    // Taken before the read, so the index kept is never older than the stat it is kept under: an
    // index changed between the two no longer matches and is read again next time. (Taken after,
    // a change between them would leave the old index under the new stat for good.)
    const QFileInfo info(file);
    const qint64 size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    // Held through the read and the parse too, so threads asking for the same changed theme read
    // it once, while a lookup of another theme waits.
    QMutexLocker lock(&m_mutex);
    Kept &kept = m_indexes[theme];
    if (kept.file != file || kept.size != size || kept.modified != modified) {
        const OutsideFile::Read read = OutsideFile::whole(file, maxIndexBytes);
        // A failed read is kept as null under the same stat, so the file is not tried again until
        // its path, size or time changes.
        kept = {file, size, modified, read.ok() ? std::make_shared<const Index>(parseIndex(read.bytes)) : nullptr};
    }
    return kept.index;
}

QString IconThemes::findIn(const QString &theme, const QString &name, int pixels, QStringList &seen) const
{
    // Themes may inherit each other in a circle or share a parent; each is searched once per
    // find(), which also ends the recursion.
    if (seen.contains(theme))
        return {};
    seen.append(theme);
    const std::shared_ptr<const Index> index = this->index(theme);
    if (!index)
        return {};
    // A theme may be spread over several folders, such as a user's additions beside the system's
    // copy, so each folder that has it is searched, not just the one its index came from.
    QStringList roots;
    for (const QString &folder : m_places.themeFolders)
        if (const QString root = folder + u'/' + theme; QFileInfo(root).isDir())
            roots.append(root);
    // The first folder meant for the size, else the closest (the first of equals).
    QString closest;
    int closestDistance = INT_MAX;
    for (const Directory &dir : index->directories) {
        const int distance = dir.distance(pixels);
        // Skips folders that cannot improve on the best hit without touching the disk. For 32
        // pixels with fixed folders of 48, 24 and 40, a hit in 48 (distance 16) gives way to one
        // in 24 (8), and 40 (also 8) is not looked at.
        if (distance >= closestDistance)
            continue;
        for (const QString &root : roots) {
            const QString stem = root + u'/' + dir.path + u'/' + name;
            for (const char *extension : extensions) {
                const QString path = stem + QLatin1String(extension);
                if (!isFile(path))
                    continue;
                if (distance == 0)
                    return path;
                closest = path;
                closestDistance = distance;
                break;
            }
            // This folder has its hit, so later roots are not asked: for the same subfolder, the
            // earlier theme folder wins.
            if (closestDistance == distance)
                break;
        }
    }
    // The theme's own icon at a wrong size goes before a parent's at the right one; parents are
    // asked only when the theme has no such icon at all.
    if (!closest.isEmpty())
        return closest;
    for (const QString &parent : index->parents)
        if (QString found = findIn(parent, name, pixels, seen); !found.isEmpty())
            return found;
    return {};
}

QString IconThemes::find(const QString &theme, const QString &name, int pixels) const
{
    if (!isOneComponent(name) || pixels <= 0)
        return {};
    QStringList seen;
    // An empty theme name, or one that is no single component, is searched as hicolor.
    if (QString found = findIn(isOneComponent(theme) ? theme : fallbackTheme, name, pixels, seen); !found.isEmpty())
        return found;
    // `seen` is shared with the first search, so this returns at once when hicolor was already
    // reached there, as the theme itself or through inheritance.
    if (QString found = findIn(fallbackTheme, name, pixels, seen); !found.isEmpty())
        return found;
    // Unthemed icons have no size to compare, so `pixels` plays no part: the first file found is
    // taken.
    for (const QString &folder : m_places.unthemedFolders)
        for (const char *extension : extensions)
            if (const QString path = folder + u'/' + name + QLatin1String(extension); isFile(path))
                return path;
    return {};
}
