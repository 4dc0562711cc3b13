/*
 * Compares a folder's present partial files with those the previous scan tracked, and reports
 * which downloads finished and which one is newest. Nothing is kept here between calls, so the
 * returned tracked map has to be passed to the next scan. Names are gathered first; times are read
 * only for partial files, and the size only for the newest.
 */
#include "DownloadScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace DownloadScan {

bool isPartialName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString ext = fileName.mid(dot + 1).toLower();
    return ext == u"download" || ext == u"crdownload" || ext == u"part" || ext == u"partial";
}

QString displayName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder counts 0, as isFile is false for it, while a link to a file gives its
    // target's size.
    if (!info.isDir() || info.isSymLink())
        return info.isFile() ? info.size() : 0;
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (!entry.isSymLink())
            total += entry.size();
    }
    return total;
}

Download makeDownload(const QString &path)
{
    // Browsers here keep no record of the expected size beside a partial file.
    return Download{displayName(QFileInfo(path).fileName()), sizeOf(path), std::nullopt};
}

Result scan(const QString &folder, const Tracked &tracked)
{
    // Names only: the folder can hold thousands of finished files, and only partial ones are
    // looked at more closely.
    QStringList partialNames;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (isPartialName(name))
            partialNames.append(name);
    }
    // Sorted so that files with equal times give the same choice below, whatever order the file
    // system lists them in.
    std::sort(partialNames.begin(), partialNames.end());

    const QDir dir(folder);
    Result result;
    result.anyPartial = !partialNames.isEmpty();
    for (const QString &name : std::as_const(partialNames))
        result.tracked.insert(dir.filePath(name), displayName(name));

    // The keys are full paths and displayName cuts only the last extension, so "/d/a.pdf.part" is
    // looked up as "/d/a.pdf".
    for (auto t = tracked.constBegin(); t != tracked.constEnd(); ++t) {
        if (result.tracked.contains(t.key()))
            continue;
        // Gone without its finished file: cancelled, announced nowhere.
        if (QFileInfo::exists(displayName(t.key())))
            result.finished.append(t.value());
    }

    QString newest;
    qint64 newestTime = std::numeric_limits<qint64>::min();
    for (const QString &name : std::as_const(partialNames)) {
        const QDateTime modified = QFileInfo(dir.filePath(name)).lastModified();
        const qint64 time = modified.isValid() ? modified.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        // The empty check takes the first name even when its time is unreadable and equals the
        // starting minimum; the strict comparison keeps the earlier name on a tie.
        if (newest.isEmpty() || time > newestTime) {
            newest = name;
            newestTime = time;
        }
    }
    if (!newest.isEmpty())
        result.active = makeDownload(dir.filePath(newest));
    return result;
}
}
