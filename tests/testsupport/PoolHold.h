#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds every thread of the global pool while it lives (or until release()), so whatever is
// handed to the pool meanwhile waits: a test sees what a caller did before any background work.
// The jobs share the semaphores, and the hold ends only once every job it started has left:
// a thread still waking inside acquire() never sleeps again on a later hold's semaphore.
class PoolHold {
public:
    PoolHold() : m_threads(QThreadPool::globalInstance()->maxThreadCount()), m_state(std::make_shared<State>())
    {
        for (int i = 0; i < m_threads; ++i) {
            QThreadPool::globalInstance()->start([state = m_state] {
                state->running.release();
                state->gate.acquire();
                state->left.release();
            });
        }
        m_state->running.acquire(m_threads);
    }
    ~PoolHold()
    {
        release();
        m_state->left.acquire(m_threads);
    }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_state->gate.release(m_threads);
    }

private:
    struct State {
        QSemaphore running;
        QSemaphore gate;
        QSemaphore left;
    };
    const int m_threads;
    const std::shared_ptr<State> m_state;
    bool m_released = false;
};
