#include "HidrawTransport.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

HidrawTransport::HidrawTransport(int fd, QObject *parent) : HidChannel(parent), m_fd(fd)
{
    if (m_fd < 0)
        return;
    struct stat st {};
    m_socket = ::fstat(m_fd, &st) == 0 && S_ISSOCK(st.st_mode);
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HidrawTransport::readReady);
}

HidrawTransport::~HidrawTransport()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool HidrawTransport::write(const QByteArray &report)
{
    if (m_fd < 0)
        return false;
    ssize_t written;
    do {
        // A socket whose peer has gone must not raise SIGPIPE.
        written = m_socket ? ::send(m_fd, report.constData(), size_t(report.size()), MSG_NOSIGNAL)
                           : ::write(m_fd, report.constData(), size_t(report.size()));
    } while (written < 0 && errno == EINTR);
    return written == report.size();
}

void HidrawTransport::readReady()
{
    // Reports are at most 64 bytes on a full-speed device; a longer one arrives cut, and the
    // reader's length checks take it as it is.
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            Q_EMIT received(QByteArray(buffer, qsizetype(n)));
            if (m_fd < 0)
                return;
            continue;
        }
        if (n < 0 && (errno == EINTR))
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        close();
        return;
    }
}

void HidrawTransport::close()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    Q_EMIT closed();
}
