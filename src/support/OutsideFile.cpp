#include "OutsideFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// `wholeOnly`: a file over the limit is refused; otherwise its last `limit` bytes are read.
Read readFile(const QString &path, qint64 offset, qint64 limit, OutsideFile::Links links, bool wholeOnly)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY
                      | (links == OutsideFile::Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failure(Read::missing, QStringLiteral("no such file"));
        if (error == ELOOP)
            return failure(Read::notRegular, QStringLiteral("a symbolic link"));
        return failure(Read::failed, errnoText(error));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failure(Read::failed, errnoText(errno));
    if (!S_ISREG(st.st_mode))
        return failure(Read::notRegular, QStringLiteral("not a regular file"));
    const qint64 size = st.st_size;
    if (wholeOnly && size > limit)
        return failure(Read::tooLarge, QStringLiteral("larger than %1 bytes").arg(limit));
    qint64 from = qMax<qint64>(offset, 0);
    if (size - from > limit)
        from = size - limit;
    Read result;
    result.fileSize = size;
    result.from = from;
    // The file may grow while it is read: one byte past the cap tells.
    const qint64 cap = wholeOnly ? limit + 1 : limit;
    result.bytes.resize(qMin(qMax<qint64>(size - from, 0), cap));
    qint64 got = 0;
    while (got < cap) {
        if (got == result.bytes.size())
            result.bytes.resize(qMin(cap, qMax<qint64>(got * 2, 4096)));
        const ssize_t n = ::pread(fd, result.bytes.data() + got, size_t(result.bytes.size() - got), off_t(from + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(Read::failed, errnoText(errno));
        }
        if (n == 0)
            break;
        got += n;
    }
    result.bytes.truncate(got);
    if (wholeOnly && got > limit)
        return failure(Read::tooLarge, QStringLiteral("larger than %1 bytes").arg(limit));
    result.status = Read::read;
    return result;
}
}

Read OutsideFile::whole(const QString &path, qint64 limit, Links links)
{
    return readFile(path, 0, limit, links, true);
}

Read OutsideFile::tail(const QString &path, qint64 offset, qint64 limit, Links links)
{
    return readFile(path, offset, limit, links, false);
}
