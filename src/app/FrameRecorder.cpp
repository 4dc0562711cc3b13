/*
 * Times a window's frames from two of its signals: the start of synchronising leaves a mark, and
 * the next swap turns it into a render time, and the gap since the last counted swap into an
 * interval. A recording begins with record() or recordFromNow(), which differ only in where the
 * first interval starts, and runs until the frame after stopAfterNextFrame(). The marks, flags and
 * frame list are shared between the signal handlers and the callers, so one mutex guards them all.
 */
#include "FrameRecorder.h"

#include <QQuickWindow>
#include <QStringList>
#include <ctime>

namespace {
qint64 micros(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

QString joined(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("-");
    QStringList parts;
    for (double value : values)
        parts << QString::number(value, 'f', 1);
    return parts.join(QLatin1Char(','));
}
}

FrameRecorder::FrameRecorder(QQuickWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    m_clock.start();
    // Direct: the threaded render loop emits both on its render thread, and a queued hop
    // would time the event loop instead of the frame.
    connect(window, &QQuickWindow::beforeSynchronizing, this, &FrameRecorder::synchronizing, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FrameRecorder::swapped, Qt::DirectConnection);
}

void FrameRecorder::synchronizing()
{
    std::lock_guard lock(m_mutex);
    m_syncStart = m_clock.nsecsElapsed();
}

void FrameRecorder::swapped()
{
    const qint64 now = m_clock.nsecsElapsed();
    std::lock_guard lock(m_mutex);
    // Taken at the first swap even when nothing is recording, and kept from then on, so a new
    // recording does not reset it.
    if (!m_first)
        m_first = FirstFrame{micros(CLOCK_REALTIME), micros(CLOCK_PROCESS_CPUTIME_ID)};
    // A swap without a synchronisation shows the last frame again (the window was exposed
    // anew, e.g. after its shape changed): no new frame, so neither timed nor counted.
    if (m_recording && m_syncStart >= 0) {
        // Swaps at 100 and 116.6 ms with synchronising begun at 110 ms give the second frame an
        // interval of 16.6 and a render time of 6.6.
        const double interval = m_lastSwap < 0 ? -1.0 : double(now - m_lastSwap) / 1e6;
        const double render = double(now - m_syncStart) / 1e6;
        m_frames.push_back({interval, render});
        m_lastSwap = now;
        if (m_stopsAfterNext)
            m_recording = false;
    }
    // Cleared whether or not the frame was recorded, so a later swap cannot reuse this mark.
    m_syncStart = -1;
}

std::optional<FrameRecorder::FirstFrame> FrameRecorder::firstFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_first;
}

void FrameRecorder::record()
{
    std::lock_guard lock(m_mutex);
    m_recording = true;
    m_stopsAfterNext = false;
    m_frames.clear();
    m_lastSwap = -1;
}

void FrameRecorder::recordFromNow()
{
    // Read before the lock, so waiting for the other thread does not move the start.
    const qint64 now = m_clock.nsecsElapsed();
    std::lock_guard lock(m_mutex);
    m_recording = true;
    m_stopsAfterNext = false;
    m_frames.clear();
    m_lastSwap = now;
}

void FrameRecorder::stopAfterNextFrame()
{
    std::lock_guard lock(m_mutex);
    m_stopsAfterNext = m_recording;
}

bool FrameRecorder::isRecording() const
{
    std::lock_guard lock(m_mutex);
    return m_recording;
}

std::vector<FrameRecorder::Frame> FrameRecorder::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

// Frames {-1, 5.0} and {16.6, 6.2} give "2 16.6 5.0,6.2".
QString FrameRecorder::describe(const std::vector<Frame> &frames)
{
    std::vector<double> intervals;
    std::vector<double> renders;
    for (const Frame &frame : frames) {
        if (frame.intervalMs >= 0)
            intervals.push_back(frame.intervalMs);
        renders.push_back(frame.renderMs);
    }
    return QString::number(frames.size()) + QLatin1Char(' ') + joined(intervals) + QLatin1Char(' ') + joined(renders);
}
