#pragma once

#include "AppFeature.h"
#include "CaptureTools.h"
#include "FeatureRegistry.h"

#include <QDateTime>
#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

class Clock;
class LiveActivityCoordinator;
class ShelfManager;

// Screenshots and screen recordings into the shelf, through its capture tools.
class CaptureService : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)

public:
    CaptureService(std::unique_ptr<CaptureTools> tools, const Clock &clock, ShelfManager *shelf,
                   LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~CaptureService() override;
    static CaptureService *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<CaptureService>(engine); }

    bool isRecording() const { return m_isRecording; }
    QDateTime recordingStart() const { return m_recordingStart; }

    Q_INVOKABLE void runScreenshot(bool interactive);
    Q_INVOKABLE void toggleRecording();
    Q_INVOKABLE void stopRecording();

    // At quit a recording in progress is ended.
    void flush() override { stopRecording(); }

Q_SIGNALS:
    void isRecordingChanged();

private:
    void setRecording(bool recording, const QDateTime &start = {});

    std::unique_ptr<CaptureTools> m_tools;
    const Clock &m_clock;
    ShelfManager *m_shelf;
    LiveActivityCoordinator *m_coordinator;
    bool m_isRecording = false;
    QDateTime m_recordingStart;
};
