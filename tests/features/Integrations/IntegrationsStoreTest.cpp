#include "IntegrationsStore.h"

#include "FakeSecretStore.h"
#include "HeldRunner.h"
#include "Log.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Store {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};

    // Reads the keyring as the program would, the job run when the test says.
    void load()
    {
        store.loadSecrets();
        finishAll();
    }
    void finishAll()
    {
        while (runner->held() > 0)
            runner->finishNext();
    }
};

struct LogLines {
    QStringList lines;
    LogLines()
    {
        Log::setSinkForTesting([this](const QString &line) { lines << line; });
    }
    ~LogLines() { Log::setSinkForTesting({}); }
};

using Keyring = IntegrationsStore::KeyringState;
}

TEST(IntegrationsStore, HasLLMWithAKeyOrALocalEndpoint)
{
    struct Case {
        const char *name;
        QString key;
        std::optional<QString> baseURL; // nullopt: never set
        bool expected;
    };
    const Case cases[] = {
        {"defaults", {}, std::nullopt, false},
        {"a key of one space", QStringLiteral(" "), std::nullopt, true},
        {"localhost", {}, QStringLiteral("http://localhost:8080/v1"), true},
        {"127.0.0.1", {}, QStringLiteral("http://127.0.0.1/v1"), true},
        {"LAN with Ollama's port", {}, QStringLiteral("http://192.168.1.20:11434/v1"), true},
        {"remote https", {}, QStringLiteral("https://api.example.com/v1"), false},
        {"stored empty base URL", {}, QString(), false},
        {"LOCALHOST is not localhost", {}, QStringLiteral("http://LOCALHOST/v1"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        if (!c.key.isEmpty())
            s.secrets.items.insert(QStringLiteral("llmKey"), c.key.toUtf8());
        if (c.baseURL)
            s.defaults.setString(QStringLiteral("llmBaseURL"), *c.baseURL);
        s.load();
        EXPECT_EQ(s.store.hasLLM(), c.expected);
    }
    EXPECT_TRUE(IntegrationsStore::defaultBaseURL().startsWith(QLatin1String("https://")));
    EXPECT_TRUE(IntegrationsStore::defaultBaseURL().endsWith(QLatin1String("/v1")));
}

TEST(IntegrationsStore, ReadsPlainSettingsWithTheirDefaultsOnlyWhenAbsent)
{
    Store s;
    EXPECT_EQ(s.store.llmBaseURL(), IntegrationsStore::defaultBaseURL());
    EXPECT_EQ(s.store.llmModel(), QStringLiteral("gpt-4o-mini"));
    QSignalSpy changed(&s.store, &IntegrationsStore::changed);
    s.store.setLLMBaseURL(QString());
    s.store.setLLMModel(QStringLiteral(" llama3 "));
    EXPECT_EQ(s.store.llmBaseURL(), QString());
    EXPECT_EQ(s.store.llmModel(), QStringLiteral(" llama3 "));
    EXPECT_EQ(changed.count(), 2);
}

TEST(IntegrationsStore, TranslationEngineReadsExactWordsAndNotifiesOnceAfterTheWrite)
{
    const std::pair<QString, IntegrationsStore::TranslationEngine> cases[] = {
        {QStringLiteral("cloud"), IntegrationsStore::TranslationEngine::Cloud},
        {QStringLiteral("onDevice"), IntegrationsStore::TranslationEngine::OnDevice},
        {QStringLiteral("customLLM"), IntegrationsStore::TranslationEngine::CustomLLM},
        {QStringLiteral("CustomLLM"), IntegrationsStore::TranslationEngine::Cloud},
        {QStringLiteral("ondevice"), IntegrationsStore::TranslationEngine::Cloud},
        {QStringLiteral("deepl"), IntegrationsStore::TranslationEngine::Cloud},
        {QString(), IntegrationsStore::TranslationEngine::Cloud},
    };
    for (const auto &[stored, engine] : cases) {
        SCOPED_TRACE(stored.toStdString());
        Store s;
        s.defaults.setString(QStringLiteral("translationEngine"), stored);
        EXPECT_EQ(s.store.translationEngine(), engine);
    }
    Store s;
    EXPECT_EQ(s.store.translationEngine(), IntegrationsStore::TranslationEngine::Cloud);
    std::optional<QString> seenInSignal;
    QObject::connect(&s.store, &IntegrationsStore::changed,
                     [&] { seenInSignal = s.defaults.stringValue(QStringLiteral("translationEngine")); });
    QSignalSpy changed(&s.store, &IntegrationsStore::changed);
    s.store.setTranslationEngine(IntegrationsStore::TranslationEngine::CustomLLM);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(seenInSignal, QStringLiteral("customLLM"));
}

TEST(IntegrationsStore, ReadsTheSecretsOnceOffTheMainThreadThenNotifies)
{
    Store s;
    s.secrets.items.insert(QStringLiteral("llmKey"), QByteArray("sk-abc"));
    s.secrets.items.insert(QStringLiteral("githubToken"), QByteArray("\xc3\x28", 2)); // not UTF-8
    QSignalSpy changed(&s.store, &IntegrationsStore::changed);
    int waited = 0;
    QObject context;
    s.store.whenLoaded(&context, [&] { ++waited; });
    // Reading a secret starts the one read; until it is in, the caches are empty.
    EXPECT_EQ(s.store.cachedLLMKey(), QString());
    EXPECT_FALSE(s.store.hasLLM());
    EXPECT_EQ(s.runner->held(), 1);
    EXPECT_EQ(s.secrets.lookups, 0);
    s.runner->finishNext();
    EXPECT_TRUE(s.store.secretsLoaded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-abc"));
    EXPECT_EQ(s.store.cachedGitHubToken(), QString());
    EXPECT_TRUE(s.store.hasLLM());
    EXPECT_EQ(s.secrets.lookups, 2);

    // Never again in this run: later keyring changes are not seen.
    s.secrets.items.insert(QStringLiteral("githubToken"), "ghp_new");
    s.store.loadSecrets();
    s.store.whenLoaded(&context, [&] { ++waited; });
    EXPECT_EQ(waited, 2);
    EXPECT_EQ(s.runner->held(), 0);
    EXPECT_EQ(s.store.cachedGitHubToken(), QString());
    EXPECT_EQ(s.secrets.lookups, 2);
}

TEST(IntegrationsStore, ACommittedSecretWinsOverAReadStillUnderWayAndWritesInOrder)
{
    Store s;
    s.secrets.items.insert(QStringLiteral("githubToken"), "ghp_stored");
    s.store.loadSecrets();
    std::vector<bool> results;
    s.store.commitGitHubToken(QStringLiteral("ghp_first"), [&](bool ok) { results.push_back(ok); });
    s.store.commitGitHubToken(QStringLiteral("ghp_second"), [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(s.store.cachedGitHubToken(), QStringLiteral("ghp_second"));
    // The read, then one write at a time.
    EXPECT_EQ(s.runner->held(), 2);
    while (s.runner->held() > 0)
        s.runner->finishNext();
    EXPECT_EQ(s.store.cachedGitHubToken(), QStringLiteral("ghp_second"));
    EXPECT_EQ(s.secrets.items.value(QStringLiteral("githubToken")), QByteArray("ghp_second"));
    EXPECT_EQ(results, std::vector<bool>({true, true}));

    // A failed write is reported; the keyring keeps its old item and the cache goes back to it.
    s.store.commitLLMKey(QStringLiteral("sk-old"));
    s.runner->finishNext();
    s.secrets.failWrites = 5;
    QSignalSpy changed(&s.store, &IntegrationsStore::changed);
    s.store.commitLLMKey(QStringLiteral("sk-x"), [&](bool ok) {
        results.push_back(ok);
        EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-old"));
    });
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-x"));
    s.runner->finishNext();
    EXPECT_EQ(results.back(), false);
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-old"));
    EXPECT_EQ(s.secrets.items.value(QStringLiteral("llmKey")), QByteArray("sk-old"));
    EXPECT_EQ(changed.count(), 2);

    // Two commits in a row, the first failing: the second decides.
    s.store.commitLLMKey(QStringLiteral("sk-y"));
    s.store.commitLLMKey(QStringLiteral("sk-z"));
    s.runner->finishNext();
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-z"));
    s.secrets.failWrites.reset();
    s.runner->finishNext();
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-z"));
    EXPECT_EQ(s.secrets.items.value(QStringLiteral("llmKey")), QByteArray("sk-z"));
}

TEST(IntegrationsStore, SaysWhenNoSecretServiceAnswers)
{
    Store s;
    s.secrets.available = false;
    EXPECT_TRUE(s.store.secretsAvailable());
    s.load();
    EXPECT_FALSE(s.store.secretsAvailable());
    EXPECT_EQ(s.store.cachedLLMKey(), QString());
}

// The first look asks a locked keyring to unlock (the desktop prompts once); what it finds is
// the keyring's state, and only an open keyring's secrets fill the caches.
TEST(IntegrationsStore, TheFirstLookAsksToUnlockAndTellsLockedFromEmpty)
{
    struct Case {
        const char *name;
        bool available;
        bool locked;
        bool userUnlocks;
        Keyring state;
        QString key;
        int prompts;
    };
    const Case cases[] = {
        {"open", true, false, true, Keyring::Available, QStringLiteral("sk-abc"), 0},
        {"locked, the user unlocks", true, true, true, Keyring::Available, QStringLiteral("sk-abc"), 1},
        {"locked, the prompt dismissed", true, true, false, Keyring::Locked, QString(), 1},
        {"no service", false, false, true, Keyring::Unavailable, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        s.secrets.items.insert(QStringLiteral("llmKey"), "sk-abc");
        s.secrets.available = c.available;
        s.secrets.locked = c.locked;
        s.secrets.unlockAnswer = c.userUnlocks;
        s.load();
        EXPECT_EQ(s.store.keyringState(), c.state);
        EXPECT_EQ(s.store.secretsUsable(), c.state == Keyring::Available);
        EXPECT_EQ(s.store.cachedLLMKey(), c.key);
        EXPECT_EQ(s.secrets.prompts, c.prompts);
        EXPECT_EQ(s.secrets.watches, 1);
        // A locked keyring may hold a key: the model is not called unconfigured.
        EXPECT_EQ(s.store.hasLLM(), c.state != Keyring::Unavailable);
        EXPECT_EQ(s.store.keyringBlockedText().isEmpty(), c.state == Keyring::Available);
    }
}

// Locked: a quiet wait does not prompt again; a request's wait and the Unlock button do, and
// an unlock done elsewhere is seen when the service says a collection changed.
TEST(IntegrationsStore, ALockedKeyringIsAskedAgainOnlyWhenTheUserActs)
{
    Store s;
    s.secrets.items.insert(QStringLiteral("githubToken"), "ghp_x");
    s.secrets.locked = true;
    s.secrets.unlockAnswer = false;
    s.load();
    ASSERT_EQ(s.store.keyringState(), Keyring::Locked);
    QObject context;
    int served = 0;
    s.store.whenLoaded(&context, [&] { ++served; });
    s.finishAll();
    EXPECT_EQ(served, 1);
    EXPECT_EQ(s.secrets.prompts, 1);
    EXPECT_EQ(s.store.cachedGitHubToken(), QString());

    s.store.whenLoaded(
        &context, [&] { ++served; }, IntegrationsStore::Ask::ToUnlock);
    EXPECT_TRUE(s.store.unlocking());
    s.finishAll();
    EXPECT_EQ(s.secrets.prompts, 2);
    EXPECT_FALSE(s.store.unlocking());
    EXPECT_EQ(s.store.keyringState(), Keyring::Locked);

    s.secrets.unlockAnswer = true;
    s.store.unlock();
    s.finishAll();
    EXPECT_EQ(s.secrets.prompts, 3);
    EXPECT_EQ(s.store.keyringState(), Keyring::Available);
    EXPECT_EQ(s.store.cachedGitHubToken(), QStringLiteral("ghp_x"));

    // Locked on screen lock, then unlocked in the desktop's own prompt.
    Store other;
    other.secrets.items.insert(QStringLiteral("llmKey"), "sk-elsewhere");
    other.secrets.locked = true;
    other.secrets.unlockAnswer = false;
    other.load();
    other.secrets.setLockedElsewhere(false);
    EXPECT_EQ(other.runner->held(), 1);
    other.finishAll();
    EXPECT_EQ(other.store.keyringState(), Keyring::Available);
    EXPECT_EQ(other.store.cachedLLMKey(), QStringLiteral("sk-elsewhere"));
    EXPECT_EQ(other.secrets.prompts, 1);
}

// The daemon killed mid-run: the state says so at once, a save fails with the service's reason
// in the log (never the secret), and a new daemon is read afresh through a new connection.
TEST(IntegrationsStore, FollowsTheServiceAsItGoesAndComesBack)
{
    LogLines log;
    Store s;
    s.secrets.items.insert(QStringLiteral("llmKey"), "sk-before");
    s.load();
    ASSERT_EQ(s.store.keyringState(), Keyring::Available);
    QSignalSpy changed(&s.store, &IntegrationsStore::changed);

    s.secrets.vanish();
    EXPECT_EQ(s.store.keyringState(), Keyring::Unavailable);
    EXPECT_FALSE(s.store.secretsUsable());
    EXPECT_EQ(changed.count(), 1);
    std::optional<bool> saved;
    s.store.commitLLMKey(QStringLiteral("sk-secret-new"), [&](bool ok) { saved = ok; });
    s.finishAll();
    EXPECT_EQ(saved, false);
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-before"));
    EXPECT_EQ(s.store.keyringState(), Keyring::Unavailable);
    EXPECT_EQ(s.secrets.resets, 1);
    const QString lines = log.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Halyn: keyring write failed (g-dbus-error-quark 2: The name org.freedesktop.secrets was not provided by any "
        ".service files) for llmKey")))
        << qPrintable(lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("Halyn: keyring is not available"))) << qPrintable(lines);
    EXPECT_FALSE(lines.contains(QStringLiteral("sk-secret-new")));

    // Changed meanwhile by another program of the user's: the new daemon's item is read.
    s.secrets.items.insert(QStringLiteral("llmKey"), "sk-after");
    s.secrets.appear();
    EXPECT_EQ(s.runner->held(), 1);
    s.finishAll();
    EXPECT_EQ(s.store.keyringState(), Keyring::Available);
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-after"));
    EXPECT_EQ(s.secrets.resets, 2);
    EXPECT_EQ(s.secrets.prompts, 0);
}

// Locked during the run (the screen lock, another program): the kept secrets are dropped at
// once, and a request waits; unlocked elsewhere, they are read again. A lock of a collection that
// holds none of ours (the quiet look finds the keyring open) costs a read and nothing else.
TEST(IntegrationsStore, ALockedKeyringDropsTheKeptSecretsUntilReadAgain)
{
    Store s;
    s.secrets.items.insert(QStringLiteral("llmKey"), "sk-kept");
    s.secrets.items.insert(QStringLiteral("githubToken"), "ghp_kept");
    s.load();
    ASSERT_TRUE(s.store.secretsUsable());
    QSignalSpy changed(&s.store, &IntegrationsStore::changed);

    s.secrets.setLockedElsewhere(true);
    EXPECT_EQ(s.store.keyringState(), Keyring::Locked);
    EXPECT_FALSE(s.store.secretsUsable());
    EXPECT_EQ(s.store.cachedLLMKey(), QString());
    EXPECT_EQ(s.store.cachedGitHubToken(), QString());
    EXPECT_GE(changed.count(), 1);
    QObject context;
    int served = 0;
    s.store.whenLoaded(&context, [&] { ++served; });
    s.finishAll();
    EXPECT_EQ(served, 1);
    EXPECT_FALSE(s.store.secretsUsable());
    EXPECT_EQ(s.store.cachedLLMKey(), QString());
    EXPECT_EQ(s.secrets.prompts, 0);

    s.secrets.setLockedElsewhere(false);
    s.finishAll();
    EXPECT_TRUE(s.store.secretsUsable());
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-kept"));
    EXPECT_EQ(s.store.cachedGitHubToken(), QStringLiteral("ghp_kept"));

    // Another collection locked: ours reads open again.
    s.secrets.tell(SecretStore::Change::locked);
    s.finishAll();
    EXPECT_TRUE(s.store.secretsUsable());
    EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-kept"));
    EXPECT_EQ(s.secrets.prompts, 0);
}

// A fresh daemon without a default collection: the write asks the service to make one and
// stores; made impossible (prompt dismissed, no desktop), it stores nothing and says why, in
// words that never claim the key is stored.
TEST(IntegrationsStore, AWriteWithoutADefaultCollectionMakesOneOrSaysWhyNot)
{
    struct Case {
        const char *name;
        bool createAnswer;
        bool stored;
    };
    for (const Case c : {Case{"allowed", true, true}, Case{"refused", false, false}}) {
        SCOPED_TRACE(c.name);
        Store s;
        s.secrets.hasDefaultCollection = false;
        s.secrets.createAnswer = c.createAnswer;
        s.load();
        std::optional<bool> saved;
        s.store.commitLLMKey(QStringLiteral("sk-new"), [&](bool ok) { saved = ok; });
        s.finishAll();
        EXPECT_EQ(saved, c.stored);
        EXPECT_EQ(s.secrets.creations, 1);
        EXPECT_EQ(s.secrets.items.contains(QStringLiteral("llmKey")), c.stored);
        EXPECT_EQ(s.store.cachedLLMKey(), c.stored ? QStringLiteral("sk-new") : QString());
        const QString failure = s.store.saveFailure(QStringLiteral("llmKey"));
        if (c.stored) {
            EXPECT_EQ(failure, QString());
        } else {
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Not saved: there is no default keyring")))
                << failure.toStdString();
            EXPECT_EQ(s.store.saveFailure(QStringLiteral("githubToken")), QString());
            // Allowed on the next try: the failure goes.
            s.secrets.createAnswer = true;
            s.store.commitLLMKey(QStringLiteral("sk-new"));
            s.finishAll();
            EXPECT_EQ(s.store.saveFailure(QStringLiteral("llmKey")), QString());
            EXPECT_EQ(s.store.cachedLLMKey(), QStringLiteral("sk-new"));
        }
    }
}
