#include "CaptureService.h"

CaptureService::CaptureService(ShelfManager *shelf, LiveActivityCoordinator *coordinator,
                               QObject *parent)
    : QObject(parent), m_shelf(shelf), m_coordinator(coordinator)
{
}

CaptureService::~CaptureService() = default;

void CaptureService::runScreenshot(bool) {}

void CaptureService::toggleRecording()
{
    if (m_isRecording)
        stopRecording();
}

void CaptureService::stopRecording()
{
    setRecording(false);
}

void CaptureService::setRecording(bool recording, const QDateTime &start)
{
    m_recordingStart = recording ? start : QDateTime();
    if (m_isRecording == recording)
        return;
    m_isRecording = recording;
    Q_EMIT isRecordingChanged();
}
