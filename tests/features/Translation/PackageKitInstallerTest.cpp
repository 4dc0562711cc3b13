/*
 * Tests the installer against a fake PackageKit on a private bus, so real D-Bus messages travel
 * but nothing gets installed. A Script picks the fake's behaviour: each CreateTransaction hands
 * out a FakeTransaction on a path of its own, which replies first and then reports by signals.
 * Installing ties the pieces together: it probes, installs, and keeps the result, the progress and
 * the calls the service saw. Service and installer share one thread, so nothing moves unless the
 * event loop turns.
 */
#include "PackageKitInstaller.h"

#include "ManualScheduler.h"
#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// What the fake PackageKit does with an install.
enum class Script { Install, Refuse, Fail, Cancel, AlreadyInstalled, Unknown };

// One transaction of the fake: answers Resolve with the package, then InstallPackages by the
// script, through signals sent on the next turn (as the daemon sends them after the reply).
class FakeTransaction : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")
public:
    // The list of calls belongs to the service and is shared by its transactions, so the log shows
    // their calls in order of arrival.
    FakeTransaction(QDBusConnection bus, QString path, Script script, QStringList *calls, QObject *parent)
        : QObject(parent), m_bus(std::move(bus)), m_path(std::move(path)), m_script(script), m_calls(calls)
    {}

public Q_SLOTS:
    void Resolve(qulonglong filter, const QStringList &names)
    {
        *m_calls << QStringLiteral("Resolve %1 %2").arg(filter).arg(names.join(u','));
        later([this, names] {
            // Ends like a success but sends no Package signal, so the installer has to notice by
            // itself that nothing was found.
            if (m_script == Script::Unknown) {
                finished(1);
                return;
            }
            // 1 marks a package that is already installed, 2 one that is only available.
            const uint info = m_script == Script::AlreadyInstalled ? 1 : 2;
            // The package id has four parts joined by semicolons, as in
            // apertium-eng-spa;1.0;all;debian; the installer has to hand it back unchanged to
            // InstallPackages.
            emitSignal(QStringLiteral("Package"),
                       QVariantList{info, QString(names.value(0) + QStringLiteral(";1.0;all;debian")),
                                    QStringLiteral("pair")});
            finished(1);
        });
    }
    void InstallPackages(qulonglong flags, const QStringList &ids)
    {
        *m_calls << QStringLiteral("InstallPackages %1 %2").arg(flags).arg(ids.join(u','));
        // A refusal is the error reply to the call itself, and no Finished signal follows it. An
        // installer that waited only for signals would hang here.
        if (m_script == Script::Refuse) {
            sendErrorReply(QStringLiteral("org.freedesktop.PackageKit.Transaction.RefusedByPolicy"),
                           QStringLiteral("Not authorized"));
            return;
        }
        later([this] {
            percentage(25);
            // Lies outside 0 to 100 and must not reach the caller as progress.
            percentage(101);
            percentage(80);
            if (m_script == Script::Fail) {
                // Sent before Finished, which closes the transaction, so that the message is there
                // when the result is put together.
                emitSignal(QStringLiteral("ErrorCode"), {uint(13), QStringLiteral("dependency problem")});
                finished(2);
            } else if (m_script == Script::Cancel) {
                emitSignal(QStringLiteral("ErrorCode"), {uint(17), QStringLiteral("cancelled by the user")});
                finished(3);
            } else {
                finished(1);
            }
        });
    }

private:
    // A zero timer fires only after the slot has returned, so the reply leaves before the signals.
    // With this as its context, the work is dropped if the transaction is destroyed first.
    void later(std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); }
    void emitSignal(const QString &name, const QVariantList &arguments,
                    const QString &interface = QStringLiteral("org.freedesktop.PackageKit.Transaction"))
    {
        // Built by hand rather than declared as a Qt signal, because the same object path must
        // also send PropertiesChanged, which belongs to another interface.
        QDBusMessage signal = QDBusMessage::createSignal(m_path, interface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }
    void percentage(uint value)
    {
        emitSignal(QStringLiteral("PropertiesChanged"),
                   {QStringLiteral("org.freedesktop.PackageKit.Transaction"),
                    QVariantMap{{QStringLiteral("Percentage"), QVariant::fromValue(value)}}, QStringList{}},
                   QStringLiteral("org.freedesktop.DBus.Properties"));
    }
    // The C++ type of each argument decides its D-Bus type, so both must be uint; a plain int
    // would change the signature of the signal.
    void finished(uint exit) { emitSignal(QStringLiteral("Finished"), {exit, uint(100)}); }

    QDBusConnection m_bus;
    QString m_path;
    Script m_script;
    QStringList *m_calls;
};

class FakePackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")
public:
    FakePackageKit(QDBusConnection bus, Script script) : m_bus(std::move(bus)), m_script(script)
    {
        // The object is registered before the name is claimed, so whoever sees the name on the bus
        // also finds the object.
        m_bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(QStringLiteral("org.freedesktop.PackageKit"));
    }
    QStringList calls;

public Q_SLOTS:
    QDBusObjectPath CreateTransaction()
    {
        // Counts up from /1, so signals of the resolving and the installing transaction come from
        // different paths and cannot be confused.
        const QString path = QStringLiteral("/%1").arg(++m_count);
        auto *transaction = new FakeTransaction(m_bus, path, m_script, &calls, this);
        // Must happen before the path is returned, since the next call goes straight to it.
        m_bus.registerObject(path, transaction, QDBusConnection::ExportAllSlots);
        calls << QStringLiteral("CreateTransaction");
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_bus;
    Script m_script;
    int m_count = 0;
};

struct Installing {
    PrivateBus bus;
    std::optional<PackageInstaller::Result> result;
    QList<int> progress;

    void install(Script script, bool withService = true)
    {
        ASSERT_TRUE(bus.isRunning());
        std::unique_ptr<FakePackageKit> service;
        if (withService)
            service = std::make_unique<FakePackageKit>(bus.connect(QStringLiteral("packagekit")), script);
        // Never advanced here, so no deadline can fire and each answer has to come from the bus.
        ManualScheduler time;
        PackageKitInstaller installer(bus.connect(QStringLiteral("halyn")), time);
        QObject context;
        std::optional<bool> available;
        // The probe must agree with whether the service was started, which also proves that the
        // fake is visible before the install begins.
        installer.probe(&context, [&](bool a) { available = a; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return available.has_value(); }, 10000));
        EXPECT_EQ(*available, withService);
        installer.install(
            QStringLiteral("apertium-eng-spa"), &context, [&](int p) { progress << p; },
            [&](PackageInstaller::Result r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        // Copied out because the service is destroyed at the end of this function, while the tests
        // read the calls later.
        if (service)
            calls = service->calls;
    }
    QStringList calls;
};

TEST(PackageKitInstaller, Installs)
{
    Installing i;
    i.install(Script::Install);
    EXPECT_EQ(i.result->outcome, PackageInstaller::Outcome::Installed);
    // Two transactions are expected, one to turn the name into an id and one to install that id.
    // The second call must carry the full id from the Package signal, not the bare name.
    EXPECT_EQ(i.calls, (QStringList{"CreateTransaction", "Resolve 2 apertium-eng-spa", "CreateTransaction",
                                    "InstallPackages 2 apertium-eng-spa;1.0;all;debian"}));
    EXPECT_EQ(i.progress, (QList<int>{25, 80})) << "101 stands for an unknown share";
}

TEST(PackageKitInstaller, Outcomes)
{
    struct Case {
        Script script;
        PackageInstaller::Outcome outcome;
        QString details;
    };
    // Refuse gives its text through the error reply, Fail and Cancel through ErrorCode. For
    // Unknown the fake sends no text at all, so that sentence is the installer's own. A package
    // that is already there counts as a success without details.
    const QList<Case> cases = {
        {Script::Refuse, PackageInstaller::Outcome::NotAuthorized, "Not authorized"},
        {Script::Fail, PackageInstaller::Outcome::Failed, "dependency problem"},
        {Script::Cancel, PackageInstaller::Outcome::Cancelled, "cancelled by the user"},
        {Script::AlreadyInstalled, PackageInstaller::Outcome::Installed, {}},
        {Script::Unknown, PackageInstaller::Outcome::Failed, "No package named apertium-eng-spa is available."},
    };
    for (const Case &c : cases) {
        // A new bus and service for each case, so no calls or results carry over.
        Installing i;
        i.install(c.script);
        EXPECT_EQ(i.result->outcome, c.outcome) << int(c.script);
        EXPECT_EQ(i.result->details, c.details) << int(c.script);
    }
}

TEST(PackageKitInstaller, Absent)
{
    Installing i;
    // The bus runs but nobody owns the PackageKit name, unlike the next test, where there is no
    // bus at all.
    i.install(Script::Install, false);
    EXPECT_EQ(i.result->outcome, PackageInstaller::Outcome::Absent);
}

// Without a system bus the answer is there at once, the probe's and an install's alike.
TEST(PackageKitInstaller, WithoutABusEveryAnswerComesAtOnce)
{
    ManualScheduler time;
    const QDBusConnection none(QStringLiteral("halyn-no-bus"));
    ASSERT_FALSE(none.isConnected());
    PackageKitInstaller installer(none, time);
    QObject context;
    std::optional<bool> available;
    installer.probe(&context, [&](bool a) { available = a; });
    // No event loop turns between the call and this check, so the callback must have run inside
    // probe.
    EXPECT_EQ(available, false);
    std::optional<PackageInstaller::Result> result;
    installer.install(
        QStringLiteral("apertium-eng-cat"), &context, [](int) {}, [&](PackageInstaller::Result r) { result = r; });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, PackageInstaller::Outcome::Absent);
}

// A bus that does not answer: the probe says "no installer" at its deadline, once, and what
// the bus says afterwards changes nothing.
TEST(PackageKitInstaller, AProbeTheBusLeavesUnansweredEndsAtItsDeadline)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    // PackageKit is really there, so a late answer would be true and would stand out from the
    // false given at the deadline.
    FakePackageKit service(bus.connect(QStringLiteral("packagekit")), Script::Install);
    QDBusConnection connection = bus.connect(QStringLiteral("halyn"));
    ManualScheduler time;
    PackageKitInstaller installer(connection, time);
    QObject context;
    // A list rather than a single value, so that a second answer would show.
    QList<bool> answers;
    // Paused only after both connections are made, since connecting needs a bus that answers.
    bus.pause();
    installer.probe(&context, [&](bool a) { answers << a; });
    // Half a second short of the deadline nothing may be said; the next half second reaches it
    // exactly.
    time.advance(PackageKitInstaller::probeDeadline - 0.5);
    EXPECT_TRUE(answers.isEmpty());
    time.advance(0.5);
    EXPECT_EQ(answers, QList<bool>{false});

    // The bus answers what waited (PackageKit is there), then a later call of the same
    // connection: by then the probe's answer has come and gone.
    bus.resume();
    QDBusMessage ping =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    QDBusPendingCallWatcher pong(connection.asyncCall(ping));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pong.isFinished(); }, 10000));
    // Lets anything still queued be delivered, so a second answer would be in the list before the
    // last check.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QList<bool>{false});
}
}

#include "PackageKitInstallerTest.moc"
