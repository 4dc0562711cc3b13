#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Scheduler;

// Runs outside programs: an argument list handed to the program itself (never a shell), its
// standard output collected (standard error is the null device; standard input is the null
// device unless the call gives bytes for it), a time-out that
// ends the child, and exactly one completion: the output decoded as UTF-8 and trimmed of white
// space on exit status 0, nullopt on any failure (launch, non-zero status, crash, output that is
// not UTF-8, time-out). Children are always reaped.
//
// Threads: call on a thread with an event loop (the main thread in the app); the child is
// watched by that loop, nothing blocks, and the completion runs on that thread. A program that
// cannot be launched (missing, not executable) completes synchronously, before run() returns.
// At the time-out the child gets SIGTERM, and SIGKILL if it is still there two seconds later;
// the completion does not wait for that. Children still running when the application quits
// get SIGTERM. Callers format numbers in arguments with QString::number, never the locale.
class ProcessRunner {
public:
    using Completion = std::function<void(std::optional<QString>)>;

    struct Options {
        // Written to the child's standard input, which is then closed; empty: the null device.
        QByteArray standardInput;
        // The child's working folder; empty: the home folder (never this process's).
        QString workingFolder;
    };

    // The time-out and the kill grace go through `scheduler`.
    explicit ProcessRunner(Scheduler &scheduler);
    virtual ~ProcessRunner() = default;

    // The program's runner, on the Qt scheduler.
    static ProcessRunner &shared();

    // An empty completion is allowed: the program then runs for its effect alone.
    void run(const QString &program, const QStringList &arguments, double timeoutSeconds, Completion completion = {})
    {
        run(program, arguments, Options{}, timeoutSeconds, std::move(completion));
    }
    virtual void run(const QString &program, const QStringList &arguments, const Options &options,
                     double timeoutSeconds, Completion completion);

    // The same call as a future, which yields exactly what the completion would get. Continue
    // with .then(context, …) to stay on the main thread.
    QFuture<std::optional<QString>> runAsync(const QString &program, const QStringList &arguments,
                                             double timeoutSeconds);
    QFuture<std::optional<QString>> runAsync(const QString &program, const QStringList &arguments,
                                             const Options &options, double timeoutSeconds);

    // A program left to run on its own (a settings application): not our child, started at home
    // with the null device for its standard streams, outside any shell. False when it could not
    // be started.
    static bool startDetached(const QString &program, const QStringList &arguments);

    // Seconds between SIGTERM and SIGKILL at a time-out.
    static constexpr double kKillGraceSeconds = 2.0;

    // Children started and not yet reaped, over all runners.
    static int activeCount();
    // Tests learn each child's process id here; an empty function removes the hook.
    static void setStartedHookForTesting(std::function<void(qint64 pid)> hook);

private:
    Scheduler &m_scheduler;
};
