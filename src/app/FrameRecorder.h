#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <mutex>
#include <optional>
#include <vector>

class QQuickWindow;

// Watches one window's own frame signals for the benchmark: when its first frame reached the
// screen (wall clock and the process's CPU time by then), and, while recording, each frame's
// interval from the previous swap and its render time (synchronising the scene, rendering and
// swapping). The render loop may swap on its own thread, so every reading is under a lock.
class FrameRecorder final : public QObject {
    Q_OBJECT
public:
    struct FirstFrame {
        qint64 wallMicros; // since the Unix epoch
        qint64 cpuMicros; // the process's CPU time, every thread
    };
    struct Frame {
        double intervalMs; // from the swap before; the first recorded frame has none (-1)
        double renderMs; // from the start of synchronisation to the swap
    };

    explicit FrameRecorder(QQuickWindow *window, QObject *parent = nullptr);

    std::optional<FirstFrame> firstFrame() const;
    // Starts a new recording (the frames so far are dropped).
    void record();
    // Starts a new recording whose first interval counts from now: what follows a change made
    // at once (a tab switch) is timed from the change, so a stall before its first frame shows.
    void recordFromNow();
    // The next frame is the recording's last (a motion's last step is being drawn).
    Q_SLOT void stopAfterNextFrame();
    bool isRecording() const;
    std::vector<Frame> frames() const;

    // The hook's answer for a list of frames: "<count> <intervals> <render times>", each list
    // comma-separated milliseconds with one decimal ("-" when empty); the first frame's
    // missing interval is left out.
    static QString describe(const std::vector<Frame> &frames);

private:
    void synchronizing();
    void swapped();

    QPointer<QQuickWindow> m_window;
    mutable std::mutex m_mutex;
    QElapsedTimer m_clock;
    std::optional<FirstFrame> m_first;
    qint64 m_syncStart = -1;
    qint64 m_lastSwap = -1;
    bool m_recording = false;
    bool m_stopsAfterNext = false;
    std::vector<Frame> m_frames;
};
