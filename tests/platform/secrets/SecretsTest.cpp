#include "Secrets.h"

#include "FakeSecretStore.h"
#include "Log.h"

#include <gtest/gtest.h>

namespace {
struct LogLines {
    QStringList lines;
    LogLines()
    {
        Log::setSinkForTesting([this](const QString &line) { lines << line; });
    }
    ~LogLines() { Log::setSinkForTesting({}); }
};
}

TEST(Secrets, RoundTripsTextAndReplacesTheOneItem)
{
    FakeSecretStore store;
    Secrets secrets(store);
    const QString text = QStringLiteral("sk-ünïcødé-🔑-密钥");
    EXPECT_TRUE(secrets.set(text, QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), text);
    EXPECT_EQ(store.items.value(QStringLiteral("llmKey")), text.toUtf8());

    EXPECT_TRUE(secrets.set(QStringLiteral("second"), QStringLiteral("llmKey")));
    EXPECT_EQ(store.items.size(), 1);
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("second"));
    EXPECT_EQ(secrets.get(QStringLiteral("githubToken")), std::nullopt);
}

TEST(Secrets, AnEmptyValueClearsSilently)
{
    LogLines log;
    FakeSecretStore store;
    store.items.insert(QStringLiteral("githubToken"), "ghp_old");
    Secrets secrets(store);
    EXPECT_TRUE(secrets.set(QString(), QStringLiteral("githubToken")));
    EXPECT_TRUE(store.items.isEmpty());
    EXPECT_EQ(secrets.get(QStringLiteral("githubToken")), std::nullopt);
    // Clearing what is not there is no failure either.
    EXPECT_TRUE(secrets.set(QString(), QStringLiteral("githubToken")));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(Secrets, AFailedWriteKeepsTheOldSecretAndSaysSoWithoutIt)
{
    LogLines log;
    FakeSecretStore store;
    Secrets secrets(store);
    ASSERT_TRUE(secrets.set(QStringLiteral("old-key"), QStringLiteral("llmKey")));
    store.failWrites = -25293;
    EXPECT_FALSE(secrets.set(QStringLiteral("new-key"), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("old-key"));
    EXPECT_FALSE(secrets.set(QString(), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("old-key"));
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("Halyn: keyring write failed (-25293) for llmKey"),
                                      QStringLiteral("Halyn: keyring write failed (-25293) for llmKey")}));
}

TEST(Secrets, BytesThatAreNotUtf8ReadAsNothing)
{
    FakeSecretStore store;
    store.items.insert(QStringLiteral("llmKey"), QByteArray("\xff\xfe key", 6));
    store.items.insert(QStringLiteral("githubToken"), QByteArray("ok"));
    Secrets secrets(store);
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    EXPECT_EQ(secrets.get(QStringLiteral("githubToken")), QStringLiteral("ok"));
}

TEST(Secrets, WithoutAServiceNothingReadsAndWritesFail)
{
    LogLines log;
    FakeSecretStore store;
    store.items.insert(QStringLiteral("llmKey"), "k");
    store.available = false;
    Secrets secrets(store);
    EXPECT_FALSE(secrets.isAvailable());
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    EXPECT_FALSE(secrets.set(QStringLiteral("v"), QStringLiteral("githubToken")));
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("Halyn: keyring write failed (2) for githubToken")}));
}
