#pragma once

#include "PrivateBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

// One python-dbusmock template (upower, power_profiles_daemon, logind, bluez5, …) serving its
// system-bus name on a test's PrivateBus, and short dbus-python scripts run against it. Stops
// with the object (or kill()).
class DBusMock {
public:
    DBusMock(const PrivateBus &bus, const QString &templateName, const QString &parameters = {})
        : m_address(bus.address())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(env);
        // It logs every call: unread, a pipe would fill and stop it.
        m_mock.setStandardOutputFile(QProcess::nullDevice());
        QStringList args{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                         QStringLiteral("--template"), templateName};
        if (!parameters.isEmpty())
            args << QStringLiteral("--parameters") << parameters;
        m_mock.start(QStringLiteral("/usr/bin/python3"), args);
    }
    ~DBusMock() { kill(); }
    DBusMock(const DBusMock &) = delete;
    DBusMock &operator=(const DBusMock &) = delete;

    void kill()
    {
        m_mock.kill();
        m_mock.waitForFinished(10000);
    }
    // Runs `code` with `bus` (the private bus), `obj(name, path)`, `dm(name, path)` (the mock's
    // own interface of an object), `props(name, path)` (its Properties interface) and
    // `sv(dict)` at hand; true when it ran cleanly.
    bool run(const QString &code) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HALYN_BUS"), m_address);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString script =
            QStringLiteral("import dbus, os\n"
                           "bus = dbus.bus.BusConnection(os.environ['HALYN_BUS'])\n"
                           "obj = lambda n, p: bus.get_object(n, p, introspect=False)\n"
                           "dm = lambda n, p: dbus.Interface(obj(n, p), 'org.freedesktop.DBus.Mock')\n"
                           "props = lambda n, p: dbus.Interface(obj(n, p), 'org.freedesktop.DBus.Properties')\n"
                           "sv = lambda d: dbus.Dictionary(d, signature='sv')\n")
            + code;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Spins the event loop until `done` or `ms` pass.
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return done();
    }

private:
    QString m_address;
    QProcess m_mock;
};
