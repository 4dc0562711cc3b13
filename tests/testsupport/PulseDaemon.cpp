/*
 * Runs a private PulseAudio daemon in a temporary folder, with a null sink and a Unix socket.
 * start() blocks until the daemon logs that it is up, and only then points this process's
 * PULSE_SERVER at the socket, so clients that connect afterwards reach it. The destructor stops
 * the daemon and puts the variable back.
 */
#include "PulseDaemon.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace {
constexpr int startTimeoutMs = 10000;
}

PulseDaemon::PulseDaemon() = default;

PulseDaemon::~PulseDaemon()
{
    // Asks the daemon to quit first and kills it only if it is still there after five seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // m_previousServer is set only by a successful start(), so after a failed one neither branch
    // touches the environment.
    if (m_previousServer)
        qputenv("PULSE_SERVER", *m_previousServer);
    else if (m_ready)
        qunsetenv("PULSE_SERVER");
}

QString PulseDaemon::server() const
{
    // Must name the same socket that start() passes to the native protocol module.
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("runtime/native"));
}

bool PulseDaemon::start()
{
    if (!m_dir.isValid())
        return false;
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
    env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    // An inherited value would point the daemon at the sound server or session bus of the desktop
    // running the test.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_process.setProcessEnvironment(env);
    // The daemon logs to stderr while the loop below reads standard output, so the two are merged.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -n: no default script, only the two modules below. Info level for the start-up line.
    m_process.start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--system=no"), QStringLiteral("--exit-idle-time=30"),
                     QStringLiteral("--disallow-exit=no"), QStringLiteral("--log-target=stderr"),
                     QStringLiteral("--log-level=info"), QStringLiteral("-L"),
                     QStringLiteral("module-null-sink sink_name=%1 sink_properties=device.description=Halyn")
                         .arg(QLatin1String(sinkName)),
                     QStringLiteral("-L"),
                     QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1/native").arg(runtime)});
    // One deadline covers both launching and waiting for the log line, so a slow launch leaves
    // less time for the rest.
    QDeadlineTimer deadline(startTimeoutMs);
    if (!m_process.waitForStarted(startTimeoutMs)) {
        m_log = m_process.errorString();
        return false;
    }
    while (!m_ready && m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            continue;
        while (m_process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process.readLine());
            m_log += line;
            if (line.contains(QLatin1String("Daemon startup complete")))
                m_ready = true;
        }
    }
    // Reached when the daemon exits early or time runs out; what it printed stays in m_log to
    // explain the failure.
    if (!m_ready) {
        m_log += QString::fromLocal8Bit(m_process.readAll());
        return false;
    }
    // Its further output is not needed; drained so the pipe never fills.
    QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_process.readAll(); });
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        m_previousServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server().toUtf8());
    return true;
}

std::optional<QString> PulseDaemon::pactl(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set explicitly, so the command reaches this daemon whatever PULSE_SERVER holds in the test's
    // own environment.
    env.insert(QStringLiteral("PULSE_SERVER"), server());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("pactl"), arguments);
    // A timeout, a crash or a non-zero exit code gives nothing, while a command that succeeds
    // silently gives an empty string.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}
