#include "CaptureService.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "Format.h"
#include "ImageDecoding.h"
#include "LiveActivityCoordinator.h"
#include "OutsideFile.h"
#include "PoolWork.h"
#include "ShelfManager.h"
#include "Views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
const QString kRecordingId = QStringLiteral("recording");
// Seconds from 1970 to 2001-01-01 UTC, the reference date of view timelines.
constexpr double kReferenceOffset = 978307200.0;
}

CaptureService::CaptureService(std::unique_ptr<CaptureTools> tools, Scheduler &scheduler, const Clock &clock,
                               ShelfManager *shelf, LiveActivityCoordinator *coordinator, QObject *parent)
    : QObject(parent),
      m_tools(std::move(tools)),
      m_scheduler(scheduler),
      m_clock(clock),
      m_shelf(shelf),
      m_coordinator(coordinator),
      m_dropsFolder(shelf ? shelf->files().drops : AppPaths::shelfDrops())
{}

CaptureService::~CaptureService() = default;

QString CaptureService::timestamp(const QDateTime &date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
}

// Two captures within one second would share a name, and the second would write over the
// first: the later one takes the next free "… 2", "… 3".
QString CaptureService::newCapturePath(const QString &kind, const QString &extension)
{
    const QString base = QDir(m_dropsFolder).filePath(kind + u' ' + timestamp(m_clock.now()));
    QString path = base + extension;
    for (int n = 2; m_reserved.contains(path) || QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + u' ' + QString::number(n) + extension;
    m_reserved.insert(path);
    return path;
}

void CaptureService::runScreenshot(bool interactive)
{
    const QString path = newCapturePath(QStringLiteral("Screenshot"), QStringLiteral(".png"));
    m_screenshotLaunches.remove_if([](const TaskHandle &launch) { return !launch.isActive(); });
    m_screenshotLaunches.push_back(m_scheduler.after(launchDelay, [this, path, interactive] {
        AppPaths::ensurePrivateFolder(m_dropsFolder);
        m_tools->screenshot(path, interactive, [self = QPointer<CaptureService>(this), path](bool succeeded) {
            if (!self)
                return;
            self->m_reserved.remove(path);
            self->ingest(path, succeeded && isPicture(path));
        });
    }));
}

void CaptureService::toggleRecording()
{
    if (isRecording()) {
        stopRecording();
        return;
    }
    m_recordingPath = newCapturePath(QStringLiteral("Recording"), QStringLiteral(".mov"));
    m_state = State::armed;
    // The clock counts from the request, the wait included.
    m_recordingStartedAt = m_clock.now();
    Q_EMIT isRecordingChanged();
    showRecordingActivity();
    m_recordingLaunch = m_scheduler.after(launchDelay, [this] { launchRecorder(); });
}

void CaptureService::launchRecorder()
{
    if (m_state != State::armed)
        return;
    AppPaths::ensurePrivateFolder(m_dropsFolder);
    m_recorder = m_tools->startRecording(m_recordingPath);
    if (!m_recorder) {
        m_reserved.remove(m_recordingPath);
        resetRecording();
        return;
    }
    m_state = State::recording;
    connect(m_recorder.get(), &CaptureProcess::exited, this, &CaptureService::recorderExited);
}

void CaptureService::stopRecording()
{
    if (m_recorder && m_recorder->isRunning()) {
        // The state follows the tool's exit, once the file is written.
        m_state = State::stopping;
        m_recorder->interrupt();
        return;
    }
    if (m_state == State::armed)
        m_reserved.remove(m_recordingPath);
    m_recordingLaunch.cancel();
    resetRecording();
}

void CaptureService::recorderExited()
{
    if (!m_recorder)
        return;
    // Its own signal is still being delivered.
    m_recorder.release()->deleteLater();
    const QString path = m_recordingPath;
    m_reserved.remove(path);
    resetRecording();
    const QFileInfo info(path);
    ingest(path, info.isFile() && !info.isSymLink() && info.size() > 0);
}

void CaptureService::resetRecording()
{
    const bool changed = m_state != State::idle;
    m_state = State::idle;
    m_recordingStartedAt = QDateTime();
    if (m_coordinator)
        m_coordinator->remove(kRecordingId);
    if (changed)
        Q_EMIT isRecordingChanged();
}

bool CaptureService::isPicture(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        return false;
    OutsideFile::Opened opened = OutsideFile::open(path);
    QFile file;
    if (!opened.ok() || !opened.into(file))
        return false;
    QImageReader reader(&file);
    ImageDecoding::nameFormat(reader);
    return !reader.format().isEmpty() && reader.size().isValid();
}

void CaptureService::ingest(const QString &path, bool keep)
{
    // Tightening the mode and removing a failed capture are writes, so the pool's; the shelf
    // takes a kept capture at once (without a shelf it stays where it is, and the shelf takes it
    // in at its next start).
    PoolWork::run([path, keep] {
        if (keep)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); // the tools write with the umask
        else if (!QFileInfo(path).isDir())
            AtomicFile::remove(path);
    });
    if (keep && m_shelf)
        m_shelf->ingestCapture(path);
}

void CaptureService::showRecordingActivity()
{
    if (!m_coordinator)
        return;
    LiveActivity a;
    a.id = kRecordingId;
    a.priority = 100;
    a.wingWidth = 78;
    // The trailing view follows the service by type.
    a.leading = {Views::url(QStringLiteral("capture"), QStringLiteral("RecordingActivityLeading")), {}};
    a.trailing = {Views::url(QStringLiteral("capture"), QStringLiteral("RecordingActivityTrailing")), {}};
    m_coordinator->upsert(a);
}

QString CaptureService::elapsedText(const QDateTime &start, double time) const
{
    if (!start.isValid())
        return Format::asPlaybackTime(0);
    const double from = double(start.toMSecsSinceEpoch()) / 1000.0 - kReferenceOffset;
    return Format::asPlaybackTime(std::max(0.0, time - from));
}

bool CaptureService::dotOn(double time) const
{
    return std::fmod(time, 1.6) < 0.8;
}

void CaptureService::flush()
{
    m_screenshotLaunches.clear();
    if (m_recorder && m_recorder->isRunning()) {
        if (m_state != State::stopping) {
            m_state = State::stopping;
            m_recorder->interrupt();
        }
        // The movie is written out and shelved before the shelf, flushed after this, saves.
        m_recorder->finishWithin(quitWait);
        recorderExited();
        return;
    }
    stopRecording();
}
