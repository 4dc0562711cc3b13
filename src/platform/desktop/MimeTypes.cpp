#include "MimeTypes.h"

#include "Log.h"
#include "OutsideFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <mutex>
#include <unistd.h>

namespace {
bool inTheWay(const QString &path)
{
    const OutsideFile::Opened opened = OutsideFile::open(path);
    return opened.status == OutsideFile::Read::notRegular || (opened.ok() && opened.fileSize > MimeTypes::fileCap);
}

QString firstInTheWay(const QString &folder)
{
    // System: FIFOs, sockets, devices and broken links are listed too.
    QDirIterator files(folder, QDir::Files | QDir::System | QDir::Hidden);
    while (files.hasNext()) {
        const QString path = files.next();
        if (inTheWay(path))
            return path;
    }
    return {};
}

bool writable(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// Said once while the same file is in the way.
void tell(const QString &obstacle)
{
    static std::mutex mutex;
    static QString said;
    std::lock_guard lock(mutex);
    if (obstacle == said)
        return;
    said = obstacle;
    if (!obstacle.isEmpty())
        Log::write(QStringLiteral("file types cannot be read: %1 is no regular file or too large").arg(obstacle));
}

bool usable()
{
    const QString found = MimeTypes::obstacle(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    tell(found);
    return found.isEmpty();
}

QMimeType named(const QString &name)
{
    return usable() ? QMimeDatabase().mimeTypeForName(name) : QMimeType();
}
}

QString MimeTypes::obstacle(const QStringList &dataDirs)
{
    for (const QString &dir : dataDirs) {
        const QString mime = dir + QStringLiteral("/mime");
        if (!QFileInfo(mime).isDir())
            continue;
        // What Qt opens in every MIME folder.
        for (const char *name : {"mime.cache", "types"})
            if (const QString path = mime + u'/' + QLatin1String(name); inTheWay(path))
                return path;
        if (QString found = firstInTheWay(mime + QStringLiteral("/packages")); !found.isEmpty())
            return found;
        // A folder the user can write may hold anything in place of a type's own file
        // (image/png.xml), which Qt opens for a type's details and for its file names; the
        // system's are written by update-mime-database alone.
        if (writable(mime))
            if (QString found = firstInTheWay(mime); !found.isEmpty())
                return found;
        QDirIterator media(mime, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (media.hasNext()) {
            const QString folder = media.next();
            if (!folder.endsWith(QLatin1String("/packages")) && writable(folder))
                if (QString found = firstInTheWay(folder); !found.isEmpty())
                    return found;
        }
    }
    return {};
}

QString MimeTypes::ofFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("inode/directory");
    if (!usable())
        return QStringLiteral("application/octet-stream");
    // The file's first bytes read here: Qt would open it with a plain open(), which waits on a
    // FIFO.
    const OutsideFile::Read head = OutsideFile::head(path, 16384);
    if (head.status == OutsideFile::Read::notRegular)
        return QStringLiteral("application/octet-stream");
    const QMimeDatabase database;
    if (head.ok())
        return database.mimeTypeForFileNameAndData(info.fileName(), head.bytes).name();
    return database.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).name();
}

QStringList MimeTypes::ancestorsOf(const QString &name)
{
    const QMimeType type = named(name);
    return type.isValid() ? type.allAncestors() : QStringList();
}

QString MimeTypes::preferredSuffix(const QString &name)
{
    const QMimeType type = named(name);
    return type.isValid() ? type.preferredSuffix() : QString();
}

QStringList MimeTypes::iconNames(const QString &name)
{
    const QMimeType type = named(name);
    return type.isValid() ? QStringList{type.iconName(), type.genericIconName()} : QStringList();
}
