/*
 * Works out the program's data folders and makes them on first use. Each subfolder's path is built
 * on support(), so asking for one first creates the main folder and then the subfolder, both
 * through ensurePrivateFolder. Problems are logged and the path is returned all the same, so
 * callers cannot tell from the result whether the folder is usable.
 */
#include "AppPaths.h"

#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The same mode as the 0700 given to mkdir below; keep the two alike.
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString sub(const char *name)
{
    return AppPaths::ensurePrivateFolder(AppPaths::support() + QLatin1Char('/') + QLatin1String(name));
}
}

QString AppPaths::ensurePrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        // mkpath has made only the parents, so the folder itself starts out as 0700 and is never
        // briefly open. EEXIST means somebody else made it since the check, and the access test
        // below then judges it.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            Log::write(
                QStringLiteral("folder %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(strerror(error))));
            return path;
        }
    } else if (!info.isDir()) {
        Log::write(QStringLiteral("folder %1 cannot be used: something else is in its place").arg(path));
        // Any single bit for group or others is enough: 0750 becomes 0700, while 0700 is left
        // untouched.
        return path;
    } else if (info.isDir() && info.isWritable()
               && (info.permissions()
                   & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther | QFile::ExeGroup
                      | QFile::ExeOther))) {
        // A folder left open by an earlier version or by hand is closed again.
        QFile::setPermissions(path, kPrivateFolder);
    }
    // Listing, creating entries and entering need all three rights.
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK | X_OK) != 0) {
        const int error = errno;
        Log::write(QStringLiteral("folder %1 cannot be used: %2").arg(path, QString::fromLocal8Bit(strerror(error))));
    }
    return path;
}

QString AppPaths::support()
{
    static const QString path = ensurePrivateFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Halyn"));
    return path;
}

// Each subfolder is its own function-local static: made once, thread-safely, on first use.
QString AppPaths::clipboardImages()
{
    static const QString path = sub("ClipboardImages");
    return path;
}
QString AppPaths::shelfDrops()
{
    static const QString path = sub("ShelfDrops");
    return path;
}
QString AppPaths::approvals()
{
    static const QString path = sub("approvals");
    return path;
}
QString AppPaths::screenTime()
{
    static const QString path = sub("ScreenTime");
    return path;
}
QString AppPaths::calendars()
{
    static const QString path = sub("Calendars");
    return path;
}
QString AppPaths::reminders()
{
    static const QString path = sub("Reminders");
    return path;
}
