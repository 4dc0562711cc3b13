#pragma once

#include "AppFeature.h"
#include "CaptureTools.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <list>
#include <memory>

class Clock;
class LiveActivityCoordinator;
class ShelfManager;

// Screenshots and screen recordings into the shelf's drops folder. A capture starts 0.45 s
// after the request (the panel that asked has closed by then). A screenshot is kept when maim
// exited with status 0 and left a picture (a regular file whose signature names an image format
// and whose header reads), whatever its size; a recording when ffmpeg left a regular file with
// anything in it (its status says nothing: the stop is a signal). What is kept goes to the shelf
// and is never deleted; a cancelled or failed capture's leftover (empty, or no picture) is. While a recording is
// requested the "recording" notice shows. States of a recording: idle, armed (waiting out the
// 0.45 s), recording, stopping (interrupted, waiting for the tool to write its file).
class CaptureService : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QDateTime recordingStartedAt READ recordingStartedAt NOTIFY isRecordingChanged)

public:
    enum class State { idle, armed, recording, stopping };

    static constexpr double launchDelay = 0.45;
    // How long quitting waits for a recording to be written out.
    static constexpr double quitWait = 5.0;

    CaptureService(std::unique_ptr<CaptureTools> tools, Scheduler &scheduler, const Clock &clock, ShelfManager *shelf,
                   LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~CaptureService() override;
    static CaptureService *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<CaptureService>(engine);
    }

    State state() const { return m_state; }
    bool isRecording() const { return m_state != State::idle; }
    QDateTime recordingStartedAt() const { return m_recordingStartedAt; }
    QString dropsFolder() const { return m_dropsFolder; }

    Q_INVOKABLE void runScreenshot(bool interactive);
    Q_INVOKABLE void toggleRecording();
    // Ends a recording (the state follows when the tool has written its file), or cancels one
    // still waiting to start.
    Q_INVOKABLE void stopRecording();

    // The recording notice's elapsed time from `start` to `time` (seconds since 2001-01-01 UTC,
    // a FrameTimeline's): "0:00" without a start or before it.
    Q_INVOKABLE QString elapsedText(const QDateTime &start, double time) const;
    // The recording dot at `time`: on for 0.8 s, off for 0.8 s, in step with the wall clock.
    Q_INVOKABLE bool dotOn(double time) const;

    // "yyyy-MM-dd 'at' HH.mm.ss" in local time, the same in every locale.
    static QString timestamp(const QDateTime &date);

    // At quit a recording is ended and waited for (at most quitWait), and reaches the shelf
    // before the shelf writes its file.
    void flush() override;

Q_SIGNALS:
    void isRecordingChanged();

private:
    QString newCapturePath(const QString &kind, const QString &extension);
    void launchRecorder();
    void recorderExited();
    void resetRecording();
    // Whether the screenshot maim left at `path` is a picture.
    static bool isPicture(const QString &path);
    void ingest(const QString &path, bool keep);
    void showRecordingActivity();

    std::unique_ptr<CaptureTools> m_tools;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    QPointer<ShelfManager> m_shelf;
    LiveActivityCoordinator *m_coordinator;
    QString m_dropsFolder;

    State m_state = State::idle;
    QDateTime m_recordingStartedAt;
    QString m_recordingPath;
    TaskHandle m_recordingLaunch;
    std::unique_ptr<CaptureProcess> m_recorder;
    // Screenshots waiting out their delay.
    std::list<TaskHandle> m_screenshotLaunches;
    // Paths handed out whose tool has not ended yet.
    QSet<QString> m_reserved;
};
