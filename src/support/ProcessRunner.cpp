#include "ProcessRunner.h"

#include "ChildDescriptors.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QDir>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <QStringDecoder>
#include <memory>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
int g_active = 0;
std::function<void(qint64)> g_startedHook;

// One run: owns the child until it has been reaped, whatever happened to the completion.
class Call : public QObject {
public:
    Call(Scheduler &scheduler, ProcessRunner::Completion completion)
        : scheduler(scheduler), completion(std::move(completion))
    {}

    void finish(std::optional<QString> result)
    {
        if (delivered)
            return;
        delivered = true;
        if (auto done = std::move(completion))
            done(std::move(result));
    }

    // The child is gone (or never existed): nothing more can happen.
    void release()
    {
        --g_active;
        timeout.cancel();
        kill.cancel();
        deleteLater();
    }

    Scheduler &scheduler;
    ProcessRunner::Completion completion;
    QProcess process;
    TaskHandle timeout;
    TaskHandle kill;
    bool delivered = false;
};

std::optional<QString> decodeOutput(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text.trimmed();
}

bool launchable(const QString &program)
{
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}
}

ProcessRunner::ProcessRunner(Scheduler &scheduler) : m_scheduler(scheduler) {}

ProcessRunner &ProcessRunner::shared()
{
    static ProcessRunner runner(QtScheduler::shared());
    return runner;
}

int ProcessRunner::activeCount()
{
    return g_active;
}

void ProcessRunner::setStartedHookForTesting(std::function<void(qint64)> hook)
{
    g_startedHook = std::move(hook);
}

void ProcessRunner::run(const QString &program, const QStringList &arguments, const Options &options,
                        double timeoutSeconds, Completion completion)
{
    if (!launchable(program)) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    auto *call = new Call(m_scheduler, std::move(completion));
    QProcess &process = call->process;
    // A path is ours to resolve: the child starts elsewhere.
    process.setProgram(program.contains(u'/') ? QFileInfo(program).absoluteFilePath() : program);
    process.setArguments(arguments);
    ChildDescriptors::limit(process);
    const bool feedsInput = !options.standardInput.isEmpty();
    if (!feedsInput)
        process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Never our working folder: a program started from the desktop starts at home.
    process.setWorkingDirectory(options.workingFolder.isEmpty() ? QDir::homePath() : options.workingFolder);

    QObject::connect(&process, &QProcess::started, call, [call, input = options.standardInput] {
        if (g_startedHook)
            g_startedHook(call->process.processId());
        if (!input.isEmpty()) {
            // Buffered by QProcess and written as the child reads; end of input follows.
            call->process.write(input);
            call->process.closeWriteChannel();
        }
    });
    QObject::connect(&process, &QProcess::finished, call, [call](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0)
            call->finish(decodeOutput(call->process.readAllStandardOutput()));
        else
            call->finish(std::nullopt);
        call->release();
    });
    QObject::connect(&process, &QProcess::errorOccurred, call, [call](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a read error ends in finished()
        call->finish(std::nullopt);
        call->release();
    });
    if (auto *app = QCoreApplication::instance()) {
        // A child must not outlive the program (a recorder would keep recording).
        QObject::connect(app, &QCoreApplication::aboutToQuit, call, [call] {
            if (call->process.state() != QProcess::NotRunning)
                call->process.terminate();
        });
    }
    ++g_active;
    process.start(feedsInput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (call->delivered)
        return; // failed inside start()
    call->timeout = m_scheduler.after(timeoutSeconds, [call] {
        if (call->process.state() == QProcess::NotRunning)
            return;
        call->process.terminate();
        call->kill = call->scheduler.after(ProcessRunner::kKillGraceSeconds, [call] { call->process.kill(); });
        call->finish(std::nullopt);
    });
}

QFuture<std::optional<QString>> ProcessRunner::runAsync(const QString &program, const QStringList &arguments,
                                                        double timeoutSeconds)
{
    return runAsync(program, arguments, Options{}, timeoutSeconds);
}

QFuture<std::optional<QString>> ProcessRunner::runAsync(const QString &program, const QStringList &arguments,
                                                        const Options &options, double timeoutSeconds)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    run(program, arguments, options, timeoutSeconds, [promise](std::optional<QString> result) {
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

bool ProcessRunner::startDetached(const QString &program, const QStringList &arguments)
{
    // Started by hand: Qt 6.4's startDetached runs no child modifier, so it would hand the
    // program every descriptor of ours that lacks close-on-exec.
    const QString path =
        program.contains(u'/') ? QFileInfo(program).absoluteFilePath() : QStandardPaths::findExecutable(program);
    if (program.isEmpty() || path.isEmpty())
        return false;
    // Everything the children need is made before the fork: after it, only async-signal-safe calls.
    std::vector<QByteArray> words{QFile::encodeName(path)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray home = QFile::encodeName(QDir::homePath());
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // The program's parent ends at once, so it is nobody's child of ours to reap.
        ::setsid();
        if (const pid_t program = ::fork(); program != 0)
            ::_exit(program > 0 ? 0 : 1);
        const int null = ::open("/dev/null", O_RDWR);
        for (int stream = 0; stream < 3; ++stream)
            ::dup2(null, stream);
        if (::chdir(home.constData()) != 0)
            (void)::chdir("/");
        ::signal(SIGPIPE, SIG_DFL);
        ChildDescriptors::markAboveStandardCloseOnExec();
        ::execv(argv[0], argv.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    bool started = false;
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        // Our own pipe: it closes at the exec, or carries the exec's failure.
        int error = 0;
        ssize_t got;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
        started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
    }
    ::close(report[0]);
    return started;
}
