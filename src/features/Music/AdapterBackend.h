#pragma once

#include "AdapterStream.h"
#include "ArtworkDelivery.h"
#include "BackgroundRunner.h"
#include "MediaBackend.h"
#include "Scheduler.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ProcessRunner;
class QProcess;

// How the adapter program is started: the program and the arguments that come before the
// protocol's own ("stream --micros --debounce=100", "send N", "seek µs").
struct AdapterLaunch {
    QString program;
    QStringList leadingArguments;
};

// The media back end over halyn-media-adapter: one long-lived "stream" run whose JSON lines
// become snapshots, and a short run per command. Lines are parsed and artwork decoded on a
// worker of its own, in order; snapshots come back on the main thread. A web address the
// adapter hands up is fetched through `artwork` once per address (a failure too): the snapshot
// goes out at once without a picture and again with it when it came, if the track is still
// shown. A run that ends cleanly
// after more than 10 s is relaunched 1 s later, at most three times in a row (a run of more
// than 30 s clears the count); any other end reports failure once.
class AdapterBackend final : public QObject, public MediaBackend {
public:
    AdapterBackend(AdapterLaunch launch, Scheduler &scheduler, Clock &clock, ProcessRunner &runner,
                   ArtworkFetch artwork = {}, QObject *parent = nullptr);
    ~AdapterBackend() override;

    // halyn-media-adapter next to the running program (installed or in the build tree).
    static std::optional<AdapterLaunch> locate();

    QString name() const override { return QStringLiteral("media-adapter"); }
    void start(UpdateHandler onUpdate, FailureHandler onFailure) override;
    void stop() override;
    void send(MediaCommand command) override;
    void seek(double seconds) override;
    void nudge() override {}

    // Relaunches since the last run of more than 30 s.
    int restarts() const { return m_restarts; }
    bool isRunning() const { return m_process != nullptr; }
    // Stream runs started and not yet reaped (a stopped run counts until it has ended).
    int unreapedRuns() const { return m_unreaped; }

    static constexpr double kCommandTimeoutSeconds = 5.0;
    static constexpr double kRelaunchDelaySeconds = 1.0;

private:
    void spawn();
    void read();
    void ended(int exitCode, bool crashed);
    void fail();
    void runCommand(const QStringList &arguments);

    AdapterLaunch m_launch;
    Scheduler &m_scheduler;
    Clock &m_clock;
    ProcessRunner &m_runner;
    UpdateHandler m_onUpdate;
    ArtworkDelivery m_artwork;
    FailureHandler m_onFailure;
    QProcess *m_process = nullptr;
    std::shared_ptr<AdapterStream> m_stream = std::make_shared<AdapterStream>();
    // One thread: lines are handled in the order they were read. Its end waits for no line.
    std::shared_ptr<ThreadPoolRunner> m_worker = ThreadPoolRunner::ownThread(std::chrono::seconds(5));
    TaskHandle m_relaunch;
    double m_startedAt = 0;
    int m_restarts = 0;
    int m_unreaped = 0;
    bool m_started = false;
    bool m_stopped = false;
    bool m_failed = false;
};
