/*
 * Checks how Secrets turns text into stored bytes and store failures into return values and log
 * lines, using an in-memory store. Each test that needs a special case seeds the fake's items or
 * sets its failure, availability or lock switches, then calls Secrets and compares the result with
 * what the fake holds. Where logging matters, a LogLines object collects the lines written while
 * it lives.
 */
#include "Secrets.h"

#include "FakeSecretStore.h"
#include "Log.h"

#include <gtest/gtest.h>

namespace {
// The log has one sink for the whole program, so keep just one of these alive at a time. The sink
// holds this object's address, so it must not be copied or moved.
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
    // Mixes characters of one to four UTF-8 bytes; the key emoji is also a surrogate pair in a
    // QString.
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
    // A null QString counts as empty, and the item is removed rather than kept with an empty
    // value.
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
    // The same number must come back in the logged error text below.
    store.failWrites = -25293;
    EXPECT_FALSE(secrets.set(QStringLiteral("new-key"), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("old-key"));
    // Clearing is a write too: it fails the same way, leaves the item and adds the second of the
    // two identical log lines.
    EXPECT_FALSE(secrets.set(QString(), QStringLiteral("llmKey")));
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), QStringLiteral("old-key"));
    EXPECT_EQ(log.lines,
              QStringList({QStringLiteral("Halyn: keyring write failed (secret-error -25293: refused) for llmKey"),
                           QStringLiteral("Halyn: keyring write failed (secret-error -25293: refused) for llmKey")}));
}

TEST(Secrets, BytesThatAreNotUtf8ReadAsNothing)
{
    FakeSecretStore store;
    // The length counts two bytes that are invalid in UTF-8, a space and three letters. Reading
    // must give nothing rather than text with replacement characters.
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
    // The item exists, yet get answers as it would for a missing one; here the log line tells the
    // two apart.
    EXPECT_EQ(secrets.get(QStringLiteral("llmKey")), std::nullopt);
    EXPECT_FALSE(secrets.set(QStringLiteral("v"), QStringLiteral("githubToken")));
    // The error's domain and message come with its code; a service's message is one bounded line.
    EXPECT_EQ(log.lines,
              QStringList(
                  {QStringLiteral("Halyn: keyring read failed (g-dbus-error-quark 2: The name "
                                  "org.freedesktop.secrets was not provided by any .service files) for llmKey"),
                   QStringLiteral("Halyn: keyring write failed (g-dbus-error-quark 2: The name "
                                  "org.freedesktop.secrets was not provided by any .service files) for githubToken")}));
    const SecretStore::Error noisy{QStringLiteral("dom"), 7,
                                   QStringLiteral("line one\nline two\t") + QString(400, QLatin1Char('x'))};
    // The newline and tab become spaces, making 18 characters before the x's. The message is cut
    // at 240, leaving 222 of the 400; the "dom 7: " prefix is not counted in that limit.
    EXPECT_EQ(noisy.text(), QStringLiteral("dom 7: line one line two ") + QString(240 - 18, QLatin1Char('x')));
}

// A locked keyring is no empty one: reading says locked and gives nothing, writing fails.
TEST(Secrets, ALockedKeyringReadsAsLockedNotAsEmpty)
{
    FakeSecretStore store;
    store.items.insert(QStringLiteral("llmKey"), "sk");
    store.locked = true;
    Secrets secrets(store);
    const Secrets::Text read = secrets.read(QStringLiteral("llmKey"));
    EXPECT_EQ(read.state, SecretStore::State::locked);
    EXPECT_EQ(read.value, std::nullopt);
    // Locked still counts as available, so isAvailable alone does not promise that a read or write
    // will succeed.
    EXPECT_TRUE(secrets.isAvailable());
    // Created after the read, so the single line expected below belongs to the failed write.
    LogLines log;
    EXPECT_FALSE(secrets.set(QStringLiteral("sk-2"), QStringLiteral("llmKey")));
    // Looks at the fake's bytes directly, since get gives nothing while the keyring is locked.
    EXPECT_EQ(store.items.value(QStringLiteral("llmKey")), QByteArray("sk"));
    EXPECT_EQ(log.lines.size(), 1);
}
