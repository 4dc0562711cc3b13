/*
 * Provides growable, page-mapped buffers for clipboard transfers, one of which is kept for the
 * whole process. lease() hands out that shared buffer, or a private one while it is taken. When a
 * lease ends, Return empties the buffer, then marks the shared one free or deletes the private
 * one; processLock guards the pointer and the flag.
 */
#include "TransferBuffer.h"

#include <QMutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {
qsizetype pageSize()
{
    static const qsizetype size = qsizetype(sysconf(_SC_PAGESIZE));
    return size;
}

qsizetype roundUp(qsizetype bytes)
{
    const qsizetype page = pageSize();
    // With 4096-byte pages, 4096 stays 4096 and 4097 becomes 8192.
    return (bytes + page - 1) / page * page;
}

QMutex processLock;
TransferBuffer *processBuffer = nullptr; // guarded; null while leased
bool processBufferLeased = false;
}

TransferBuffer::~TransferBuffer()
{
    if (m_data)
        munmap(m_data, size_t(m_capacity));
}

bool TransferBuffer::reserve(qsizetype bytes)
{
    if (bytes <= m_capacity)
        return true;
    const qsizetype capacity = roundUp(bytes);
    // Growing may move the mapping, so views taken earlier become invalid. On failure the old
    // mapping and capacity stay as they were.
    void *data = m_data ? mremap(m_data, size_t(m_capacity), size_t(capacity), MREMAP_MAYMOVE)
                        : mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return false;
    m_data = static_cast<char *>(data);
    m_capacity = capacity;
    return true;
}

bool TransferBuffer::append(QByteArrayView bytes)
{
    // Growing by half again keeps a transfer of unknown length to a few moves.
    if (m_size + bytes.size() > m_capacity && !reserve(std::max(m_size + bytes.size(), m_capacity + m_capacity / 2)))
        return false;
    if (!bytes.isEmpty())
        memcpy(m_data + m_size, bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
    return true;
}

void TransferBuffer::releasePages(qsizetype keep)
{
    // madvise() needs a page-aligned start; rounding up also spares the page holding the last kept
    // byte.
    const qsizetype from = roundUp(std::max<qsizetype>(keep, 0));
    if (from < m_capacity)
        madvise(m_data + from, size_t(m_capacity - from), MADV_DONTNEED);
}

void TransferBuffer::Return::operator()(TransferBuffer *buffer) const
{
    // Done while the buffer still counts as leased, so no other thread can obtain it meanwhile.
    buffer->clear();
    buffer->releasePages(keptBytes);
    QMutexLocker lock(&processLock);
    if (buffer == processBuffer) {
        processBufferLeased = false;
        return;
    }
    lock.unlock();
    delete buffer;
}

TransferBuffer::Lease TransferBuffer::lease()
{
    QMutexLocker lock(&processLock);
    if (!processBuffer)
        processBuffer = new TransferBuffer; // lives as long as the process
    if (processBufferLeased)
        return Lease(new TransferBuffer);
    processBufferLeased = true;
    return Lease(processBuffer);
}

void TransferBuffer::releaseIdle()
{
    QMutexLocker lock(&processLock);
    if (processBuffer && !processBufferLeased)
        processBuffer->releasePages(0);
}
