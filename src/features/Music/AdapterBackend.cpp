/*
 * Runs the adapter program as a child process and turns its output into updates. start() leads to
 * spawn(); output goes through read() to the worker and back to m_artwork, which calls m_onUpdate.
 * An ending run goes through ended(), which either schedules spawn() again or calls fail().
 * m_process names the run that counts, so the handlers of a run that is no longer current just
 * reap it. m_stopped and m_failed are latches: once either is set, no new stream run starts.
 */
#include "AdapterBackend.h"

#include "ChildDescriptors.h"
#include "Clock.h"
#include "ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cmath>

namespace {
QString commandNumber(MediaCommand command)
{
    switch (command) {
    case MediaCommand::play:
        return QStringLiteral("0");
    case MediaCommand::pause:
        return QStringLiteral("1");
    case MediaCommand::togglePlayPause:
        return QStringLiteral("2");
    case MediaCommand::nextTrack:
        return QStringLiteral("4");
    case MediaCommand::previousTrack:
        return QStringLiteral("5");
    }
    return QStringLiteral("2");
}
}

// The artwork handler looks up m_onUpdate when it is called, not here, because start() sets it
// later.
AdapterBackend::AdapterBackend(AdapterLaunch launch, Scheduler &scheduler, Clock &clock, ProcessRunner &runner,
                               ArtworkFetch artwork, QObject *parent)
    : QObject(parent),
      m_launch(std::move(launch)),
      m_scheduler(scheduler),
      m_clock(clock),
      m_runner(runner),
      m_artwork(std::move(artwork), [this](const MediaSnapshot &snapshot) { m_onUpdate(snapshot); })
{}

AdapterBackend::~AdapterBackend()
{
    m_stopped = true;
    m_relaunch.cancel();
    // Lines not yet handled are dropped and no result comes back; one being handled finishes
    // with the stream it shares.
    m_worker.reset();
    // Every run, the current one and a stopped one still ending, is reaped before it goes.
    const auto runs = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    for (QProcess *process : runs) {
        // Waiting below can emit finished(), whose handler would touch members during destruction,
        // so the signals are cut off first. The wait is at most 2 s for each run.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
}

std::optional<AdapterLaunch> AdapterBackend::locate()
{
    const QFileInfo program(QCoreApplication::applicationDirPath() + QStringLiteral("/halyn-media-adapter"));
    if (program.isFile() && program.isExecutable())
        return AdapterLaunch{program.absoluteFilePath(), {}};
    return std::nullopt;
}

void AdapterBackend::start(UpdateHandler onUpdate, FailureHandler onFailure)
{
    // A second call does nothing, also after stop(): m_started is not cleared, so an object serves
    // one start.
    if (m_started)
        return;
    m_started = true;
    m_onUpdate = std::move(onUpdate);
    m_onFailure = std::move(onFailure);
    spawn();
}

void AdapterBackend::spawn()
{
    if (m_stopped || m_failed)
        return;
    auto *process = new QProcess(this);
    process->setProgram(m_launch.program);
    process->setArguments(
        m_launch.leadingArguments
        + QStringList{QStringLiteral("stream"), QStringLiteral("--micros"), QStringLiteral("--debounce=100")});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setWorkingDirectory(QDir::homePath());
    ChildDescriptors::limit(*process);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process == m_process)
            read();
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        --m_unreaped;
        if (process != m_process)
            return; // a stopped run, reaped
        m_process = nullptr;
        ended(exitCode, status == QProcess::CrashExit);
    });
    // A program that could not start emits no finished(), so this branch does that handler's
    // bookkeeping itself and goes straight to failure without a relaunch.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a read error ends in finished()
        process->deleteLater();
        --m_unreaped;
        if (process != m_process)
            return;
        m_process = nullptr;
        fail();
    });
    // Set before start(), which can report FailedToStart while still running: the handler compares
    // with m_process and counts m_unreaped down.
    m_process = process;
    ++m_unreaped;
    m_startedAt = m_clock.monotonic();
    process->start(QIODevice::ReadOnly);
}

void AdapterBackend::read()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    const QDateTime now = m_clock.now();
    std::shared_ptr<AdapterStream> stream = m_stream;
    // The job uses only what it holds; `this` only in the part, which never runs once the runner,
    // and so the object, is gone.
    m_worker->run([stream, bytes, now, this]() -> BackgroundRunner::MainPart {
        QList<MediaSnapshot> snapshots = stream->ingest(bytes, now);
        if (snapshots.isEmpty())
            return {};
        return [this, snapshots = std::move(snapshots)] {
            for (const MediaSnapshot &snapshot : snapshots) {
                if (m_stopped || !m_onUpdate)
                    return; // stopped meanwhile: a late result is dropped
                m_artwork.show(snapshot);
            }
        };
    });
}

void AdapterBackend::ended(int exitCode, bool crashed)
{
    if (m_stopped)
        return;
    const double uptime = m_clock.monotonic() - m_startedAt;
    if (uptime > 30.0)
        m_restarts = 0;
    // Take clean exits with code 0 after 15 s each: the first three find m_restarts at 0, 1 and 2
    // and are relaunched, the fourth finds 3 and fails. A run of 40 s resets the count first, so
    // its clean exit is relaunched whatever came before. One that ends at 10 s or sooner fails at
    // once, even with code 0.
    const bool failure = (!crashed && exitCode != 0) || uptime <= 10.0 || m_restarts > 2;
    if (failure) {
        fail();
        return;
    }
    ++m_restarts;
    m_relaunch = m_scheduler.after(kRelaunchDelaySeconds, [this] { spawn(); });
}

void AdapterBackend::fail()
{
    if (m_failed || m_stopped)
        return;
    m_failed = true;
    if (m_onFailure)
        m_onFailure();
}

void AdapterBackend::stop()
{
    m_stopped = true;
    m_artwork.stop();
    m_relaunch.cancel();
    if (QProcess *process = m_process) {
        // Cleared before terminate(), so the finished() handler takes the run for a stopped one
        // and neither relaunches nor reports failure.
        m_process = nullptr;
        // The run is reaped when it ends; its output is not read any more.
        disconnect(process, &QProcess::readyReadStandardOutput, this, nullptr);
        process->terminate();
    }
}

void AdapterBackend::send(MediaCommand command)
{
    runCommand({QStringLiteral("send"), commandNumber(command)});
}

// Negative positions become 0, and the upper clamp gives 9e15 µs, which a double still holds as an
// exact integer and qint64 can take. For example 12.3456789 s is sent as 12345678.
void AdapterBackend::seek(double seconds)
{
    // NaN would pass the clamp, and its conversion to an integer is undefined; infinities are
    // dropped too.
    if (!std::isfinite(seconds))
        return;
    // Whole microseconds, the fraction cut off towards zero.
    const double micros = std::trunc(std::clamp(seconds, 0.0, 9.0e9) * 1e6);
    runCommand({QStringLiteral("seek"), QString::number(qint64(micros))});
}

void AdapterBackend::runCommand(const QStringList &arguments)
{
    m_runner.run(m_launch.program, m_launch.leadingArguments + arguments, kCommandTimeoutSeconds);
}
