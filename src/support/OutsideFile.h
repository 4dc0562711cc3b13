#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QFile;

// Reading a file that something else may have put in our way: a FIFO or a device node where a
// file was expected would block a plain open or read for good, and a huge file would be read
// whole. Every read here opens without blocking (O_NONBLOCK), checks that it opened a regular
// file (fstat) and reads at most its cap. Thread-safe.
namespace OutsideFile {
enum class Links {
    follow,
    refuse, // for a file that must be our own: a symbolic link in its place is not read (O_NOFOLLOW)
};

struct Read {
    enum Status { read, missing, notRegular, tooLarge, failed };
    Status status = failed;
    QByteArray bytes;
    qint64 fileSize = 0; // of the opened file when it was opened
    qint64 from = 0; // where `bytes` begin in the file
    QString error; // why it was not read, for a log line

    bool ok() const { return status == read; }
};

// The whole file, or tooLarge (nothing read) when it holds more than `limit` bytes.
Read whole(const QString &path, qint64 limit, Links links = Links::follow);
// The bytes from `offset` to the end, of which at most the last `limit` (for a log that grows).
Read tail(const QString &path, qint64 offset, qint64 limit, Links links = Links::follow);
// The first bytes, at most `limit` of them: for /proc and /sys, whose files say they hold 0 or
// 4096 bytes whatever they hold.
Read head(const QString &path, qint64 limit, Links links = Links::follow);

// A regular file opened for a reader that streams it (or keeps it open) under a bound of its
// own. `status` is read when `fd` is open; the descriptor is closed with this unless released.
struct Opened {
    Read::Status status = Read::failed;
    int fd = -1;
    qint64 fileSize = 0;
    QString error;

    Opened() = default;
    Opened(Opened &&other) noexcept;
    Opened &operator=(Opened &&other) noexcept;
    ~Opened();
    bool ok() const { return status == Read::read; }
    // The descriptor, now the caller's to close.
    int release();
    // Hands the descriptor to `file` (which closes it), open for reading.
    bool into(QFile &file);
};
Opened open(const QString &path, Links links = Links::follow);

// Tests only: a path for which `failing` gives an error number fails to open with it (0: opened as
// usual), on the thread that reads: a dead mount or a failing disk; `failing` may hold the read
// for a while (a disk that does not answer). Empty: nothing fails.
void setFailureForTesting(std::function<int(const QString &path)> failing);
}
