/*
 * Replaces, creates and removes whole files, and builds on that a store for one JSON document. A
 * write goes to a hidden temporary file beside the target, which takes the target's name only once
 * its content is complete, so a failure leaves the old file as it was. JsonStoreFile remembers
 * between load and save whether the file could be used; if not, save first renames it out of the
 * way. Loading therefore has to come before saving for unreadable data to be noticed.
 */
#include "AtomicFile.h"

#include "Clock.h"
#include "Log.h"
#include "OutsideFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Creates missing parents first, by recursion: for /a/b/c with only /a present, b is made and then
// c. The comparison of parent and folder ends the climb at the root.
bool ensureFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    QDir dir;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !QFileInfo(parent).isDir() && !ensureFolder(parent))
        return false;
    // mkdir also fails when another thread or process has just made the folder, so the second look
    // counts that as success.
    return dir.mkdir(folder, kPrivateFolder) || QFileInfo(folder).isDir();
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

QMutex observerMutex;
std::function<void(const QString &)> observer;

// The observer runs with the mutex held, and QMutex is not recursive: an observer that calls
// write(), remove() or the setter would block itself.
void observe(const QString &path)
{
    QMutexLocker lock(&observerMutex);
    if (observer)
        observer(path);
}
}

void AtomicFile::setObserverForTesting(std::function<void(const QString &path)> told)
{
    QMutexLocker lock(&observerMutex);
    observer = std::move(told);
}

bool AtomicFile::remove(const QString &path, QString *error)
{
    observe(path);
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return true;
    if (error)
        *error = errnoText(errno);
    return false;
}

// Written by hand rather than with QSaveFile: QSaveFile keeps a small write in its buffer and,
// when the flush at commit fails (a full disk), still renames the cut-off file over the old one
// and reports success. Here every byte goes through write(2), and the rename happens only after
// all of them and fdatasync succeeded.
bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    // Told before any work is done, so failed writes are reported to the observer too.
    observe(path);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFileInfo info(path);
    if (!ensureFolder(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));
    // Through a link, the file it names is the one replaced (the link stays).
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath(); // empty when the link dangles
        const QString linked = canonical.isEmpty() ? info.symLinkTarget() : canonical;
        if (!linked.isEmpty())
            target = linked;
    }
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    mode_t mode = 0600;
    // rename(2) would put the new file in place of a pipe or socket as well, hence the test for a
    // regular file. The mask strips the file type from st_mode: 0100640 gives 0640. With no old
    // file the mode stays 0600.
    if (::stat(targetName.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return fail(QStringLiteral("not a regular file"));
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(errnoText(errno));
    }
    const QFileInfo targetInfo(target);
    // For /d/a.json the pattern is /d/.a.json.XXXXXX. It has to be in the target's own folder,
    // because rename(2) does not work across file systems. mkostemp puts the real name into this
    // array, which the later unlink and rename calls use.
    QByteArray temporary =
        QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errnoText(errno));
    // errno arrives as an argument, so it is read before close and unlink can change it.
    const auto discard = [&](int savedErrno) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(errnoText(savedErrno));
    };
    // fchmod is not subject to the umask, and it runs before the rename, so the file never appears
    // under its final name with the wrong mode.
    if (::fchmod(fd, mode) != 0)
        return discard(errno);
    // write(2) may take less than it is given: if 4096 of 10000 bytes are taken, the next round
    // offers the remaining 5904. A signal before any byte was taken just repeats the round.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return discard(errno);
        }
        done += n;
    }
    if (::fdatasync(fd) != 0)
        return discard(errno);
    // discard() is not used from here on: Linux releases the descriptor even when close fails, and
    // closing the number again could hit a file another thread has just opened.
    if (::close(fd) != 0) {
        const int savedErrno = errno;
        ::unlink(temporary.constData());
        return fail(errnoText(savedErrno));
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int savedErrno = errno;
        ::unlink(temporary.constData());
        return fail(errnoText(savedErrno));
    }
    return true;
}

bool AtomicFile::writeNew(const QString &path, QByteArrayView bytes, QString *error)
{
    const QFileInfo info(path);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!ensureFolder(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));
    // An early answer for the usual case; the link call below is what settles it if the name is
    // taken later.
    if (info.exists())
        return fail(QStringLiteral("%1 exists").arg(path));
    const QString partial = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial");
    QFile file(partial);
    // NewOnly makes a second writer of the same path fail here instead of writing into the first
    // one's partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        return fail(file.errorString());
    // The flush hands Qt's buffer to the kernel, so a full disk shows up before the file gets its
    // final name.
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
    file.close();
    // rename(2) would replace a file that appeared meanwhile; link(2) never replaces.
    if (!written || ::link(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = written ? errnoText(errno) : file.errorString();
        QFile::remove(partial);
        return fail(why);
    }
    // Both names now stand for the same file, so removing this one leaves the content under
    // `path`.
    QFile::remove(partial);
    return true;
}

bool AtomicFile::syncToDisk(const QString &path)
{
    // Reading rights are enough: fdatasync writes out the file's pending data whichever descriptor
    // it came through.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

JsonStoreFile::JsonStoreFile(QString path) : JsonStoreFile(std::move(path), Clock::system()) {}

// Keeps a pointer to the clock, which must outlive this object.
JsonStoreFile::JsonStoreFile(QString path, const Clock &clock) : m_path(std::move(path)), m_clock(&clock) {}

std::optional<QByteArray> JsonStoreFile::loadBytes()
{
    OutsideFile::Read read = OutsideFile::whole(m_path, sizeLimit);
    // A missing file is not marked unreadable, so the first save simply creates it.
    if (read.status == OutsideFile::Read::missing)
        return std::nullopt;
    if (!read.ok()) {
        markUnreadable(QStringLiteral("unreadable: ") + read.error);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::optional<QJsonDocument> JsonStoreFile::loadJson()
{
    const auto bytes = loadBytes();
    if (!bytes)
        return std::nullopt;
    auto document = decodeJson(*bytes);
    if (!document)
        markUnreadable();
    return document;
}

// The first reason stands until save() clears it; later calls neither log nor read the file again.
void JsonStoreFile::markUnreadable(const QString &reason)
{
    if (m_unreadable)
        return;
    m_unreadable = true;
    m_unreadableReason = reason;
    if (m_unreadableReason.isEmpty()) {
        // Callers decode themselves; which of the two failed is cheap to tell again here.
        const OutsideFile::Read read = OutsideFile::whole(m_path, sizeLimit);
        QJsonParseError parseError;
        if (read.ok())
            QJsonDocument::fromJson(read.bytes, &parseError);
        // Content that reads and parses was refused by the caller, for example an array where it
        // wanted an object: "wrong type".
        m_unreadableReason = !read.ok() ? QStringLiteral("unreadable: ") + read.error
                             : parseError.error != QJsonParseError::NoError
                                 ? QStringLiteral("not JSON at byte %1").arg(parseError.offset)
                                 : QStringLiteral("wrong type");
    }
    Log::write(
        QStringLiteral("%1 cannot be used (%2); it is set aside before the next save").arg(m_path, m_unreadableReason));
}

std::optional<QJsonDocument> JsonStoreFile::decodeJson(const QByteArray &bytes)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

bool JsonStoreFile::save(const QByteArray &bytes, QString *error)
{
    // If the file has gone since it was marked, there is nothing to keep and the write goes ahead.
    // If the renaming fails, the mark stays, so the next save tries again.
    if (m_unreadable && QFileInfo::exists(m_path)) {
        const QString aside = setAside(m_path, m_clock->now());
        if (aside.isEmpty()) {
            // Never overwrite what could not be read.
            if (error)
                *error = QStringLiteral("cannot set aside unreadable file %1").arg(m_path);
            return false;
        }
        Log::write(QStringLiteral("unreadable file set aside as %1 (%2)").arg(aside, m_unreadableReason));
    }
    // Cleared before the write: the unreadable data is already under its other name, even if the
    // write then fails.
    m_unreadable = false;
    m_unreadableReason.clear();
    return AtomicFile::write(m_path, bytes, error);
}

bool JsonStoreFile::saveJson(const QJsonDocument &document, QString *error)
{
    return save(document.toJson(QJsonDocument::Compact), error);
}

QString JsonStoreFile::setAside(const QString &path, const QDateTime &now)
{
    const QString base =
        path + QStringLiteral(".unreadable-") + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // QFile::rename does not overwrite, so a name taken after the loop's last look gives an empty
    // string, not a lost file.
    return QFile::rename(path, target) ? target : QString();
}
