#include "LibsecretStore.h"

#include "PrivateBus.h"
#include "Secrets.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// What another client of the keyring sees: secret-tool's search for our service.
QString searchFromOutside()
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), QString::fromLatin1(Secrets::service)});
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
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    EXPECT_FALSE(store.store(QStringLiteral("llmKey"), "value").ok);
    EXPECT_FALSE(secrets.set(QStringLiteral("value"), QStringLiteral("githubToken")));
    EXPECT_LT(clock.elapsed(), 5000);
}
