/*
 * Opens paths without waiting, lets only regular files through and reads them up to a limit. The
 * three readers share one routine, which picks a start offset and then fills a growing buffer
 * until the cap or the end of the file. Callers that stream a file themselves use the same open
 * step and get a move-only owner of the descriptor. A test hook, kept under a mutex, can make an
 * open fail with a chosen error number.
 */
#include "OutsideFile.h"

#include <QFile>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
using OutsideFile::Read;

Read failure(Read::Status status, const QString &why)
{
    Read r;
    r.status = status;
    r.error = why;
    return r;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

QMutex failingMutex;
std::function<int(const QString &)> failing;

int injectedFailure(const QString &path)
{
    // Called unlocked: a test's hook may hold one read (a disk that does not answer) while others go on.
    std::function<int(const QString &)> hook;
    {
        QMutexLocker lock(&failingMutex);
        hook = failing;
    }
    return hook ? hook(path) : 0;
}

OutsideFile::Opened openRegular(const QString &path, OutsideFile::Links links)
{
    OutsideFile::Opened opened;
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one before its type is
    // checked; O_CLOEXEC keeps the descriptor out of programs executed meanwhile. O_NOFOLLOW
    // concerns only the last part of the path, so links among its folders are still followed.
    const int flags =
        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == OutsideFile::Links::refuse ? O_NOFOLLOW : 0);
    const int injected = injectedFailure(path);
    const int fd = injected ? -1 : ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int error = injected ? injected : errno;
        if (error == ENOENT || error == ENOTDIR) {
            opened.status = Read::missing;
            opened.error = QStringLiteral("no such file");
        } else if (error == ELOOP) {
            // Given for a refused link, but also when followed links form a loop.
            opened.status = Read::notRegular;
            opened.error = QStringLiteral("a symbolic link");
        } else {
            // The status stays at its default, failed, so a denied permission is not reported as a
            // missing file.
            opened.error = errnoText(error);
        }
        return opened;
    }
    opened.fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is read before close can change it. release() empties the member, so the
        // destructor does not close the same number again.
        opened.error = errnoText(errno);
        ::close(opened.release());
        return opened;
    }
    if (!S_ISREG(st.st_mode)) {
        opened.status = Read::notRegular;
        opened.error = QStringLiteral("not a regular file");
        ::close(opened.release());
        return opened;
    }
    // A regular file's reads never wait on a writer; the flag only kept the open from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.status = Read::read;
    opened.fileSize = st.st_size;
    return opened;
}

enum class Part { whole, tail, head };

// `whole`: a file over the limit is refused; `tail`: its last `limit` bytes from `offset` on;
// `head`: its first `limit` bytes.
Read readFile(const QString &path, qint64 offset, qint64 limit, OutsideFile::Links links, Part part)
{
    OutsideFile::Opened opened = openRegular(path, links);
    if (!opened.ok())
        return failure(opened.status, opened.error);
    const int fd = opened.fd;
    const bool wholeOnly = part == Part::whole;
    const qint64 size = opened.fileSize;
    if (wholeOnly && size > limit)
        return failure(Read::tooLarge, QStringLiteral("larger than %1 bytes").arg(limit));
    qint64 from = qMax<qint64>(offset, 0);
    // With 1000 bytes, offset 200 and limit 300, 800 bytes remain, so reading starts at 700; from
    // offset 900 it starts there. An offset past the end gives no bytes.
    if (part == Part::tail && size - from > limit)
        from = size - limit;
    Read result;
    result.fileSize = size;
    result.from = from;
    // The file may grow while it is read: one byte past the cap tells.
    const qint64 cap = wholeOnly ? limit + 1 : limit;
    result.bytes.resize(qMin(qMax<qint64>(size - from, 0), cap));
    qint64 got = 0;
    while (got < cap) {
        // The stated size is only a first guess. A file that claims 0 bytes starts with a buffer
        // of 4096, which doubles up to the cap; an ordinary file grows it once to see the end.
        if (got == result.bytes.size())
            result.bytes.resize(qMin(cap, qMax<qint64>(got * 2, 4096)));
        const ssize_t n = ::pread(fd, result.bytes.data() + got, size_t(result.bytes.size() - got), off_t(from + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error are dropped, so a failed result carries none.
            return failure(Read::failed, errnoText(errno));
        }
        if (n == 0)
            break;
        got += n;
    }
    // Cuts off the part of the buffer that no read filled.
    result.bytes.truncate(got);
    if (wholeOnly && got > limit)
        return failure(Read::tooLarge, QStringLiteral("larger than %1 bytes").arg(limit));
    result.status = Read::read;
    return result;
}
}

Read OutsideFile::whole(const QString &path, qint64 limit, Links links)
{
    return readFile(path, 0, limit, links, Part::whole);
}

Read OutsideFile::tail(const QString &path, qint64 offset, qint64 limit, Links links)
{
    return readFile(path, offset, limit, links, Part::tail);
}

Read OutsideFile::head(const QString &path, qint64 limit, Links links)
{
    return readFile(path, 0, limit, links, Part::head);
}

OutsideFile::Opened OutsideFile::open(const QString &path, Links links)
{
    return openRegular(path, links);
}

OutsideFile::Opened::Opened(Opened &&other) noexcept
    : status(other.status), fd(other.release()), fileSize(other.fileSize), error(std::move(other.error))
{}

OutsideFile::Opened &OutsideFile::Opened::operator=(Opened &&other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor it is about to
    // keep.
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        status = other.status;
        fd = other.release();
        fileSize = other.fileSize;
        error = std::move(other.error);
    }
    return *this;
}

OutsideFile::Opened::~Opened()
{
    if (fd >= 0)
        ::close(fd);
}

int OutsideFile::Opened::release()
{
    return std::exchange(fd, -1);
}

bool OutsideFile::Opened::into(QFile &file)
{
    if (fd < 0)
        return false;
    // Taken out first, because from here either the file closes it or the failure path below does;
    // this object holds no descriptor afterwards in either case.
    const int handle = release();
    if (file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(handle);
    return false;
}

void OutsideFile::setFailureForTesting(std::function<int(const QString &path)> fails)
{
    QMutexLocker lock(&failingMutex);
    // A read that has already copied the old hook may still call it after this returns.
    failing = std::move(fails);
}
