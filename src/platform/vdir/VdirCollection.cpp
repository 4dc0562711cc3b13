/*
 * Presents a root folder with one subfolder per collection, holding .ics files, as lists of
 * folders and items. Names are checked before they become paths: folderPath() and itemPath()
 * return an empty string for a bad one, which the other methods treat as no such folder. The disk
 * is read anew on each call, so results can be out of date as soon as they return. Changes made
 * here are limited to creating the root and removing a folder; a new folder's name and the display
 * name's bytes are only worked out for the caller.
 */
#include "VdirCollection.h"

#include "AppPaths.h"
#include "OutsideFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The metadata files hold one short line; a larger one is not read.
constexpr qint64 metadataLimit = 4096;

// Its first line, trimmed; `there` tells whether the file is there at all.
QString firstLine(const QString &path, bool &there)
{
    const OutsideFile::Read read = OutsideFile::whole(path, metadataLimit);
    // The flag is added to, never cleared, so one variable can serve several files. A file that
    // exists but can't be read still counts as there.
    there = there || read.status != OutsideFile::Read::missing;
    const qsizetype end = read.bytes.indexOf('\n');
    return QString::fromUtf8(end < 0 ? read.bytes : read.bytes.left(end)).trimmed();
}

bool accessible(const QString &path)
{
    // Listing a folder needs read, changing its entries needs write, and reaching the files inside
    // needs execute, so all three are asked for together.
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK | X_OK) == 0;
}
}

VdirCollection::VdirCollection(QString root) : m_root(std::move(root)) {}

bool VdirCollection::ensureAccessible() const
{
    if (!QFileInfo(m_root).isDir())
        AppPaths::ensurePrivateFolder(m_root);
    // Looks at the disk again rather than at the result of the creation, so a root that couldn't
    // be made, or one without the needed rights, both give false.
    return QFileInfo(m_root).isDir() && accessible(m_root);
}

bool VdirCollection::isFolderName(const QString &name)
{
    // Keeps a name to a single visible entry directly under its parent: "../x" fails on the slash,
    // ".cache" on the dot. A NUL would cut the path short once it is passed to a C call.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && !name.startsWith(QLatin1Char('.'));
}

bool VdirCollection::isItemName(const QString &name)
{
    // The ending is case-sensitive and something must stand before it: "a.ics" passes, "A.ICS"
    // does not.
    return isFolderName(name) && name.size() > 4 && name.endsWith(QLatin1String(".ics"));
}

QString VdirCollection::folderPath(const QString &folder) const
{
    return isFolderName(folder) ? m_root + QLatin1Char('/') + folder : QString();
}

QString VdirCollection::itemPath(const QString &folder, const QString &item) const
{
    if (!isFolderName(folder) || !isItemName(item))
        return {};
    return m_root + QLatin1Char('/') + folder + QLatin1Char('/') + item;
}

std::optional<VdirCollection::Folder> VdirCollection::folder(const QString &name) const
{
    const QString path = folderPath(name);
    if (path.isEmpty())
        return std::nullopt;
    // isDir() follows links, so a link to a folder is a collection too; isLink below records the
    // difference.
    const QFileInfo info(path);
    if (!info.isDir())
        return std::nullopt;
    Folder folder;
    folder.name = name;
    folder.path = path;
    // The same flag goes to both reads, so hasOwnFiles is true when either file exists, even an
    // empty one.
    folder.displayName = firstLine(path + QLatin1String("/displayname"), folder.hasOwnFiles);
    if (folder.displayName.isEmpty())
        folder.displayName = name;
    folder.color = firstLine(path + QLatin1String("/color"), folder.hasOwnFiles);
    folder.writable = accessible(path);
    folder.isLink = info.isSymLink();
    return folder;
}

QList<VdirCollection::Folder> VdirCollection::folders() const
{
    QList<Folder> result;
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        // A folder that vanished since the listing, or whose name is refused, is left out.
        if (auto entry = folder(name))
            result.append(*entry);
    }
    return result;
}

QList<VdirCollection::Item> VdirCollection::items(const QString &folder) const
{
    const QString base = folderPath(folder);
    return base.isEmpty() ? QList<Item>() : itemsIn(base);
}

QList<VdirCollection::Item> VdirCollection::rootItems() const
{
    return itemsIn(m_root);
}

QList<VdirCollection::Item> VdirCollection::itemsIn(const QString &base)
{
    QList<Item> result;
    // The pattern ignores case and hidden files are let in, so isItemName() has the final word on
    // each name.
    const QStringList names = QDir(base).entryList({QStringLiteral("*.ics")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (!isItemName(name))
            continue;
        Item item;
        item.name = name;
        item.path = base + QLatin1Char('/') + name;
        struct stat st {};
        // The file may have gone since the listing, which just leaves it out. stat() follows
        // links, so a link to a regular file is an item with its target's time and size.
        if (::stat(QFile::encodeName(item.path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Widened before multiplying, so the product is computed in 64 bits: 5 s and 250 ns give
        // 5000000250.
        item.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        item.size = qint64(st.st_size);
        result.append(item);
    }
    return result;
}

std::optional<QList<VdirCollection::Entry>> VdirCollection::itemEntries(const QString &folder) const
{
    const QString base = folderPath(folder);
    if (base.isEmpty())
        return std::nullopt;
    DIR *dir = ::opendir(QFile::encodeName(base).constData());
    if (!dir)
        return std::nullopt;
    QList<Entry> result;
    bool failed = false;
    for (;;) {
        // readdir() returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            failed = errno != 0;
            break;
        }
        QString name = QFile::decodeName(entry->d_name);
        // Takes names and inode numbers without a stat() per file, so a folder called "x.ics" is
        // listed here though items() leaves it out.
        if (isItemName(name))
            result.append({std::move(name), quint64(entry->d_ino)});
    }
    ::closedir(dir);
    // A list cut short would make the remaining items look deleted, so it is withheld; an empty
    // list means the folder was read and has none.
    if (failed)
        return std::nullopt;
    return result;
}

bool VdirCollection::holdsCollection(const QString &folder) const
{
    const QString base = folderPath(folder);
    if (base.isEmpty())
        return false;
    struct stat st {};
    // Existence is enough here; the contents aren't read. One of these files settles the answer
    // before the folder has to be listed.
    for (const char *own : {"/displayname", "/color"}) {
        if (::stat(QFile::encodeName(base + QLatin1String(own)).constData(), &st) == 0)
            return true;
    }
    DIR *dir = ::opendir(QFile::encodeName(base).constData());
    // A folder that can't be opened also gives false, so false doesn't prove that it is empty.
    if (!dir)
        return false;
    bool holds = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (isItemName(QFile::decodeName(entry->d_name))) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

std::optional<QString> VdirCollection::newFolderName() const
{
    const QFileInfo root(m_root);
    // A root that doesn't exist yet is no obstacle, since ensureAccessible() can create it; one
    // that is a file or lacks rights is.
    if (root.exists() && !(root.isDir() && accessible(m_root)))
        return std::nullopt;
    // Only a name is made, in upper case; nothing is created on disk.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString VdirCollection::displayNamePath(const QString &folder) const
{
    const QString path = folderPath(folder);
    return path.isEmpty() ? QString() : path + QLatin1String("/displayname");
}

QByteArray VdirCollection::displayNameBytes(const QString &displayName)
{
    return displayName.toUtf8() + '\n';
}

bool VdirCollection::isWritableFolder(const QString &folder) const
{
    const QString path = folderPath(folder);
    return !path.isEmpty() && QFileInfo(path).isDir() && accessible(path);
}

bool VdirCollection::trashFolder(const QString &name) const
{
    const QString path = folderPath(name);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A link whose target is gone is not a folder either, so it is left in place and the call
    // returns false.
    if (!info.isDir())
        return false;
    if (info.isSymLink())
        return QFile::remove(path); // the link only; its target belongs to the user
    return QFile::moveToTrash(path);
}
