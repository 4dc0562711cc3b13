#pragma once

#include "PackageInstaller.h"
#include "Scheduler.h"

#include <QDBusConnection>
#include <QObject>

// PackageInstaller over PackageKit on the system bus: Resolve, then InstallPackages with only
// trusted packages; polkit asks the user. `Percentage` is the progress (through a property
// mirror), `ErrorCode` the details. Without a bus every answer comes at once; a probe the bus
// leaves unanswered says "no installer" after `probeDeadline`.
class PackageKitInstaller final : public QObject, public PackageInstaller {
    Q_OBJECT
public:
    static constexpr double probeDeadline = 3;

    PackageKitInstaller(QDBusConnection bus, Scheduler &scheduler, QObject *parent = nullptr);

    void probe(QObject *context, std::function<void(bool available)> done) override;
    void install(const QString &package, QObject *context, std::function<void(int percent)> progress,
                 std::function<void(Result)> done) override;

    static constexpr const char *service = "org.freedesktop.PackageKit";
    // The numbers of PackageKit's enumerations this installer reads or sends.
    static constexpr quint32 exitSuccess = 1;
    static constexpr quint32 exitCancelled = 3;
    static constexpr quint32 errorTransactionCancelled = 17;
    static constexpr quint32 errorNotAuthorized = 48;
    static constexpr quint32 infoInstalled = 1;
    static constexpr qulonglong filterNone = 1ull << 1;
    static constexpr qulonglong flagOnlyTrusted = 1ull << 1;

private:
    QDBusConnection m_bus;
    Scheduler &m_scheduler;
};
