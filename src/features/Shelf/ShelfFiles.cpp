/*
 * Decides which paths the shelf may delete, and builds free names for new files. Deletion passes
 * through one gate: deleteOwned asks isOwned, which first compares the paths as text and then
 * compares the real folders behind them. Nothing is remembered between calls, so each answer
 * describes the disk at that moment.
 */
#include "ShelfFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool hasDotComponents(const QString &path)
{
    for (const QStringView part : QStringView(path).split(u'/'))
        if (part == u"." || part == u"..")
            return true;
    return false;
}

// `folder` or somewhere inside it, component by component.
bool isWithin(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The added slash keeps siblings out: with folder "/a/drops", "/a/drops/x" is within but
    // "/a/drops2/x" is not.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}
}

QString ShelfFiles::normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool ShelfFiles::isOwned(const QString &path, const QString &dropsFolder)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || hasDotComponents(path) || dropsFolder.isEmpty())
        return false;
    const QString cleaned = QDir::cleanPath(path);
    const QString drops = QDir::cleanPath(QFileInfo(dropsFolder).absoluteFilePath());
    if (cleaned == drops || !isWithin(cleaned, drops))
        return false;
    // The folders on the way must really lie inside: a linked subfolder could lead anywhere.
    const QString parent = QFileInfo(cleaned).absolutePath();
    const QString realParent = QFileInfo(parent).canonicalFilePath();
    const QString realDrops = QFileInfo(drops).canonicalFilePath();
    if (realParent.isEmpty() || realDrops.isEmpty())
        return !QFileInfo::exists(parent); // nothing there to delete anyway
    return isWithin(realParent, realDrops);
}

bool ShelfFiles::deleteOwned(const QString &path, const QString &dropsFolder)
{
    if (!isOwned(path, dropsFolder))
        return false;
    // isDir() follows links, so a link to a folder needs the second test to reach QFile::remove,
    // which takes only the link.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString ShelfFiles::uniquePath(const QString &base, const QString &ext)
{
    const auto candidate = [&](const QString &stem) { return ext.isEmpty() ? stem : stem + u'.' + ext; };
    QString path = candidate(base);
    // exists() is false for a link whose target is gone, yet the link still holds the name, hence
    // the second test.
    for (int n = 2; QFileInfo(path).exists() || QFileInfo(path).isSymLink(); ++n)
        path = candidate(base + u' ' + QString::number(n));
    return path;
}
