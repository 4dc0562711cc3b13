#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Holds every thread of the global pool while it lives (or until release()), so whatever is
// handed to the pool meanwhile waits: a test sees what a caller did before any background work.
class PoolHold {
public:
    PoolHold() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            QThreadPool::globalInstance()->start([this] {
                m_running.release();
                m_gate.acquire();
            });
        }
        m_running.acquire(m_threads);
    }
    ~PoolHold() { release(); }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate.release(m_threads);
    }

private:
    const int m_threads;
    QSemaphore m_running;
    QSemaphore m_gate;
    bool m_released = false;
};
