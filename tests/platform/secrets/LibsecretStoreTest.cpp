#include "LibsecretStore.h"

#include "PrivateBus.h"
#include "Secrets.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>

// The Secret Service's secret struct (oayays), for gnome-keyring's unlock with the password.
struct ServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
Q_DECLARE_METATYPE(ServiceSecret)

QDBusArgument &operator<<(QDBusArgument &argument, const ServiceSecret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ServiceSecret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

namespace {
const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString loginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");

QDBusMessage callService(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(secretsName, QStringLiteral("/org/freedesktop/secrets"), interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
}

// What the screen lock does.
bool lockLogin()
{
    const QDBusMessage reply =
        callService(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                    {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginCollection)})});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// What the user's answer to the desktop's unlock prompt does: gnome-keyring's own call with
// the password, over a plain session.
bool unlockLogin()
{
    qDBusRegisterMetaType<ServiceSecret>();
    const QDBusMessage opened =
        callService(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"),
                    {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2)
        return false;
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
    const QDBusMessage reply =
        callService(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                    QStringLiteral("UnlockWithMasterPassword"),
                    {QVariant::fromValue(QDBusObjectPath(loginCollection)),
                     QVariant::fromValue(ServiceSecret{session, {}, "halyn-test", QStringLiteral("text/plain")})});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool serviceOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(secretsName).value();
}
// What another client of the keyring sees: secret-tool's search for our service.
QString searchFromOutside()
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("service"), QString::fromLatin1(Secrets::service)});
    if (!tool.waitForFinished(20000))
        return QStringLiteral("secret-tool did not finish");
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
}

int countOf(const QString &text, const QString &part)
{
    return int(text.count(part));
}
}

// Under keyring.sh: gnome-keyring with an unlocked login keyring on this process's session bus.
TEST(LibsecretOnKeyring, StoresReplacesAndClearsTheAccountsItem)
{
    LibsecretStore store;
    Secrets secrets(store);
    ASSERT_TRUE(secrets.isAvailable());
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);

    const QString key = QStringLiteral("sk-ünï-🔑");
    ASSERT_TRUE(secrets.set(key, QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), key);
    ASSERT_TRUE(secrets.set(QStringLiteral("ghp_token"), QStringLiteral("githubToken")));

    ASSERT_TRUE(secrets.set(QStringLiteral("sk-second"), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("sk-second"));
    QString seen = searchFromOutside();
    EXPECT_EQ(countOf(seen, QStringLiteral("attribute.account = llmKey")), 1) << qPrintable(seen);
    EXPECT_EQ(countOf(seen, QStringLiteral("attribute.account = githubToken")), 1) << qPrintable(seen);
    EXPECT_TRUE(seen.contains(QStringLiteral("secret = sk-second"))) << qPrintable(seen);
    EXPECT_FALSE(seen.contains(key)) << qPrintable(seen);

    ASSERT_TRUE(secrets.set(QString(), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    EXPECT_EQ(secrets.get(QStringLiteral("githubToken")), QStringLiteral("ghp_token"));
    seen = searchFromOutside();
    EXPECT_EQ(countOf(seen, QStringLiteral("attribute.account = llmKey")), 0) << qPrintable(seen);
    EXPECT_EQ(countOf(seen, QStringLiteral("attribute.account = githubToken")), 1) << qPrintable(seen);
}

// Under keyring.sh, with no desktop to show a prompt on: a locked keyring is told from an empty
// one without prompting, stays locked when its prompt cannot show, and is read once unlocked;
// a daemon killed and another started is seen by the watch and met again after `reset`.
TEST(LibsecretOnKeyring, LockedIsNotEmptyAndANewDaemonIsMetAgain)
{
    LibsecretStore store;
    Secrets secrets(store);
    ASSERT_TRUE(secrets.set(QStringLiteral("sk-kept"), QStringLiteral("llmKey")));
    ASSERT_EQ(store.state().state, SecretStore::State::available);
    QObject context;
    QList<SecretStore::Change> changes;
    store.watch(&context, [&](SecretStore::Change change) { changes << change; });

    // Locked as the screen lock does it: the watch hears the collection's Locked property.
    ASSERT_TRUE(lockLogin());
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(SecretStore::Change::locked); }, 10000));
    EXPECT_EQ(store.state().state, SecretStore::State::locked);
    const SecretStore::Read locked = store.lookup(QStringLiteral("llmKey"));
    EXPECT_EQ(locked.state, SecretStore::State::locked);
    EXPECT_EQ(locked.secret, std::nullopt);
    EXPECT_EQ(store.lookup(QStringLiteral("githubToken")).state, SecretStore::State::locked);
    EXPECT_EQ(store.unlock().state, SecretStore::State::locked);
    const SecretStore::Outcome refused = store.store(QStringLiteral("llmKey"), "sk-while-locked");
    EXPECT_FALSE(refused.ok);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_FALSE(refused.error->domain.isEmpty());
    EXPECT_FALSE(refused.error->message.isEmpty());

    changes.clear();
    ASSERT_TRUE(unlockLogin());
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(SecretStore::Change::collectionChanged); }, 10000));
    EXPECT_FALSE(changes.contains(SecretStore::Change::locked));
    EXPECT_EQ(store.state().state, SecretStore::State::available);
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("sk-kept"));

    const uint daemon = QDBusConnection::sessionBus().interface()->servicePid(secretsName).value();
    ASSERT_GT(daemon, 0u);
    ASSERT_EQ(::kill(pid_t(daemon), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !serviceOwned(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.contains(SecretStore::Change::vanished); }, 10000));

    // The same keyrings as the first daemon's (keyring.sh says where).
    QProcess next;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    ASSERT_TRUE(qEnvironmentVariableIsSet("HALYN_TEST_KEYRINGS"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), qEnvironmentVariable("HALYN_TEST_KEYRINGS"));
    next.setProcessEnvironment(environment);
    next.start(QStringLiteral("gnome-keyring-daemon"),
               {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(next.waitForStarted(10000));
    next.write("halyn-test");
    next.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([] { return serviceOwned(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.contains(SecretStore::Change::appeared); }, 10000));

    store.reset();
    EXPECT_EQ(store.state().state, SecretStore::State::available);
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("sk-kept"));
    EXPECT_TRUE(secrets.set(QStringLiteral("sk-next"), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("sk-next"));
    next.terminate();
    next.waitForFinished(10000);
}

// A keyring daemon started in a fresh home without a login keyring (as D-Bus activation starts
// it): its default alias names no collection. A write asks the service to make one; with no
// desktop its prompt cannot show, so the write fails and says it was for want of a default
// collection (never taken as stored), and nothing is left behind.
TEST(LibsecretOnKeyring, WithoutADefaultCollectionAWriteAsksForOneAndSaysWhenRefused)
{
    // Whichever daemon runs now (an earlier case may have replaced keyring.sh's) goes.
    if (serviceOwned()) {
        const uint old = QDBusConnection::sessionBus().interface()->servicePid(secretsName).value();
        ASSERT_GT(old, 0u);
        ASSERT_EQ(::kill(pid_t(old), SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([] { return !serviceOwned(); }, 20000));
    }
    QTemporaryDir fresh;
    QProcess daemon;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), fresh.path());
    daemon.setProcessEnvironment(environment);
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([] { return serviceOwned(); }, 20000));
    const QDBusMessage alias = callService(QStringLiteral("org.freedesktop.Secret.Service"),
                                           QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    ASSERT_EQ(alias.type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(alias.arguments().value(0).value<QDBusObjectPath>().path(), QStringLiteral("/"));

    LibsecretStore store;
    store.reset();
    Secrets secrets(store);
    EXPECT_EQ(store.state().state, SecretStore::State::available);
    const SecretStore::Outcome refused = store.store(QStringLiteral("llmKey"), "sk-fresh");
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.noDefaultCollection);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_FALSE(refused.error->message.isEmpty());
    EXPECT_FALSE(secrets.set(QStringLiteral("ghp_fresh"), QStringLiteral("githubToken")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    const QString seen = searchFromOutside();
    EXPECT_FALSE(seen.contains(QStringLiteral("account"))) << qPrintable(seen);
    daemon.terminate();
    daemon.waitForFinished(10000);
}

// A bus where no secret service runs and none can be started: nothing is found and a write
// fails at once rather than waiting for a service.
TEST(LibsecretWithoutService, GetGivesNothingAndSetFailsAtOnce)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    LibsecretStore store;
    Secrets secrets(store);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(secrets.isAvailable());
    EXPECT_EQ(store.unlock().state, SecretStore::State::unavailable);
    EXPECT_EQ(store.lookup(QStringLiteral("llmKey")).state, SecretStore::State::unavailable);
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    const SecretStore::Outcome refused = store.store(QStringLiteral("llmKey"), "value");
    EXPECT_FALSE(refused.ok);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_FALSE(refused.error->domain.isEmpty());
    EXPECT_FALSE(secrets.set(QStringLiteral("value"), QStringLiteral("githubToken")));
    EXPECT_LT(clock.elapsed(), 5000);
}
