#pragma once

#include <QByteArrayView>
#include <memory>

// Memory for one large transfer (a picture crossing from its owner), mapped outside malloc and
// reused by the next one. Fresh memory costs a page fault per page, and a large block freed to
// malloc stays in the heap of whichever pool thread freed it; one buffer that lives on costs
// neither. Up to keptBytes stay resident between transfers; the rest goes back to the system.
class TransferBuffer {
public:
    static constexpr qsizetype keptBytes = 4 * 1024 * 1024;

    TransferBuffer() = default;
    ~TransferBuffer();
    TransferBuffer(const TransferBuffer &) = delete;
    TransferBuffer &operator=(const TransferBuffer &) = delete;

    // False when the system has no memory for that many bytes.
    bool reserve(qsizetype bytes);
    bool append(QByteArrayView bytes);
    void clear() { m_size = 0; }
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return {m_data, m_size}; }
    // Resident pages past `keep` bytes go back to the system; the mapping stays.
    void releasePages(qsizetype keep);

    struct Return {
        void operator()(TransferBuffer *buffer) const;
    };
    using Lease = std::unique_ptr<TransferBuffer, Return>;
    // The process's buffer, empty, or a buffer of its own for a caller that finds it in use;
    // the process's goes back when the lease ends.
    static Lease lease();
    // At a quiet moment: the process's buffer, when not in use, gives all its pages back.
    static void releaseIdle();

private:
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};
