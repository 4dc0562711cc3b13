#pragma once

#include <QDateTime>
#include <QObject>

class LiveActivityCoordinator;
class ShelfManager;

// Screenshots and screen recordings into the shelf. Until the capture tools are wired in,
// nothing is captured and nothing records.
class CaptureService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)

public:
    CaptureService(ShelfManager *shelf, LiveActivityCoordinator *coordinator,
                   QObject *parent = nullptr);
    ~CaptureService() override;

    bool isRecording() const { return m_isRecording; }
    QDateTime recordingStart() const { return m_recordingStart; }

    Q_INVOKABLE virtual void runScreenshot(bool interactive);
    Q_INVOKABLE virtual void toggleRecording();
    Q_INVOKABLE virtual void stopRecording();

Q_SIGNALS:
    void isRecordingChanged();

protected:
    ShelfManager *shelf() const { return m_shelf; }
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }
    void setRecording(bool recording, const QDateTime &start = {});

private:
    ShelfManager *m_shelf;
    LiveActivityCoordinator *m_coordinator;
    bool m_isRecording = false;
    QDateTime m_recordingStart;
};
