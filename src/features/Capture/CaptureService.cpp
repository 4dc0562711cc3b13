#include "CaptureService.h"

#include "Clock.h"

CaptureService::CaptureService(std::unique_ptr<CaptureTools> tools, const Clock &clock, ShelfManager *shelf,
                               LiveActivityCoordinator *coordinator, QObject *parent)
    : QObject(parent), m_tools(std::move(tools)), m_clock(clock), m_shelf(shelf), m_coordinator(coordinator)
{
}

CaptureService::~CaptureService() = default;

void CaptureService::runScreenshot(bool interactive)
{
    m_tools->screenshot(interactive);
}

void CaptureService::toggleRecording()
{
    if (m_isRecording)
        stopRecording();
    else if (m_tools->startRecording())
        setRecording(true, m_clock.now());
}

void CaptureService::stopRecording()
{
    if (m_isRecording)
        m_tools->stopRecording();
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
