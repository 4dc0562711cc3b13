#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <csignal>

// A dbus-daemon of its own for one test, and connections to it. Its configuration names no
// service folder, so a call to a missing name fails at once instead of starting a program
// installed on the machine.
class PrivateBus {
public:
    PrivateBus()
    {
        if (!m_config.open())
            return;
        m_config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        m_config.flush();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + m_config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        resume();
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
    bool isRunning() const { return !m_address.isEmpty(); }
    // For child processes: DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }
    // The daemon stopped: every call waits unanswered, as on a bus that hangs; resume() lets
    // it answer what waited.
    void pause() { signalDaemon(SIGSTOP); }
    void resume() { signalDaemon(SIGCONT); }
    // A new connection of its own (a separate client on the bus).
    QDBusConnection connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    void signalDaemon(int signal)
    {
        if (m_daemon.processId() > 0)
            ::kill(pid_t(m_daemon.processId()), signal);
    }

    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};
