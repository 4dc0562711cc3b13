#include "IntegrationSettings.h"

#include "FakeSecretStore.h"
#include "HeldRunner.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Engine = IntegrationsStore::TranslationEngine;
using Trailing = CredentialFieldModel::Trailing;

struct Page {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    bool onDevice = true;
    std::unique_ptr<IntegrationSettings> page;

    // The page as it shows, after the keyring answered.
    IntegrationSettings &show()
    {
        page = std::make_unique<IntegrationSettings>(&store, [this] { return onDevice; });
        finishAll();
        return *page;
    }
    void finishAll()
    {
        while (runner->held() > 0)
            runner->finishNext();
    }
    QStringList chipTitles() const
    {
        QStringList titles;
        for (const QVariant &chip : page->engines())
            titles.append(chip.toMap().value(QStringLiteral("title")).toString());
        return titles;
    }
};
}

// The on-device chip only where Apertium runs; a stored "onDevice" without it selects nothing.
TEST(IntegrationSettings, ChipsFollowTheOnDeviceCapability)
{
    Page p;
    p.show();
    EXPECT_EQ(p.chipTitles(), (QStringList{"Online", "On-device", "Custom model"}));
    EXPECT_EQ(p.page->selectedEngine(), int(Engine::Cloud));
    p.page->choose(int(Engine::OnDevice));
    EXPECT_EQ(p.defaults.stringValue(QStringLiteral("translationEngine")), QStringLiteral("onDevice"));
    EXPECT_EQ(p.page->selectedEngine(), int(Engine::OnDevice));

    p.onDevice = false;
    p.show();
    EXPECT_EQ(p.chipTitles(), (QStringList{"Online", "Custom model"}));
    EXPECT_EQ(p.page->selectedEngine(), -1);
    p.page->choose(int(Engine::OnDevice));
    p.page->choose(7);
    EXPECT_EQ(p.defaults.stringValue(QStringLiteral("translationEngine")), QStringLiteral("onDevice"));
    p.page->choose(int(Engine::CustomLLM));
    EXPECT_EQ(p.page->selectedEngine(), int(Engine::CustomLLM));
}

// The note says where the text goes with the engine in force; on-device never claims to stay
// offline, since Auto and a missing pair go to the web.
TEST(IntegrationSettings, TheNoteSaysWhereTheTextGoes)
{
    Page p;
    const struct {
        Engine engine;
        bool onDevice;
        QString says;
    } cases[] = {
        {Engine::Cloud, true, QStringLiteral("online translation service")},
        {Engine::OnDevice, true, QStringLiteral("Auto as the source language")},
        {Engine::CustomLLM, true, QStringLiteral("your own model")},
        {Engine::OnDevice, false, QStringLiteral("Online sends")},
    };
    for (const auto &c : cases) {
        p.onDevice = true;
        p.show().choose(int(c.engine));
        // Apertium gone since: the stored choice has no chip.
        p.onDevice = c.onDevice;
        const QString note = p.show().engineNote();
        EXPECT_TRUE(note.contains(c.says)) << int(c.engine) << " " << note.toStdString();
        EXPECT_FALSE(note.contains(QStringLiteral("offline"))) << note.toStdString();
    }
}

// The hint shows while a custom model is chosen and none is usable; a saved key or a local
// endpoint lifts it, and so does another chip.
TEST(IntegrationSettings, TheHintComesAndGoes)
{
    Page p;
    IntegrationSettings &page = p.show();
    EXPECT_FALSE(page.showsHint());
    page.choose(int(Engine::CustomLLM));
    EXPECT_TRUE(page.showsHint());

    page.apiKey()->edit(QStringLiteral("sk-live"));
    page.apiKey()->submit();
    EXPECT_FALSE(page.showsHint());
    p.finishAll();
    EXPECT_FALSE(page.showsHint());
    page.apiKey()->remove();
    p.finishAll();
    EXPECT_TRUE(page.showsHint());

    page.baseURL()->edit(QStringLiteral("http://127.0.0.1:11434/v1"));
    page.baseURL()->submit();
    EXPECT_FALSE(page.showsHint());
    page.baseURL()->edit(QStringLiteral("https://example.org/v1"));
    page.baseURL()->submit();
    EXPECT_TRUE(page.showsHint());
    page.choose(int(Engine::Cloud));
    EXPECT_FALSE(page.showsHint());
}

// Plain fields open on the stored text or the default, and save exactly what was typed.
TEST(IntegrationSettings, PlainFieldsSaveAsTyped)
{
    Page p;
    IntegrationSettings &page = p.show();
    EXPECT_EQ(page.baseURL()->text(), IntegrationsStore::defaultBaseURL());
    EXPECT_EQ(page.baseURL()->trailing(), Trailing::Saved);
    EXPECT_EQ(page.model()->text(), QStringLiteral("gpt-4o-mini"));
    EXPECT_EQ(page.baseURL()->placeholder(), IntegrationsStore::defaultBaseURL());

    page.baseURL()->edit(QString());
    page.baseURL()->submit();
    EXPECT_EQ(p.defaults.stringValue(QStringLiteral("llmBaseURL")), QString());
    page.model()->edit(QStringLiteral("llama3 "));
    page.model()->focusLost();
    EXPECT_EQ(p.defaults.stringValue(QStringLiteral("llmModel")), QStringLiteral("llama3 "));

    // The page shown again starts from what was stored: an empty base URL stays empty.
    IntegrationSettings &again = p.show();
    EXPECT_EQ(again.baseURL()->text(), QString());
    EXPECT_EQ(again.baseURL()->trailing(), Trailing::Nothing);
    EXPECT_EQ(again.model()->text(), QStringLiteral("llama3 "));
}

// Keys go to the keyring as typed (a trailing space kept); an empty one removes the item; a
// refused write leaves the old item, the old mirror and a dirty field.
TEST(IntegrationSettings, SecretsSaveToTheKeyringAndAFailureStaysDirty)
{
    Page p;
    p.secrets.items.insert(QStringLiteral("githubToken"), "ghp_stored");
    IntegrationSettings &page = p.show();
    EXPECT_EQ(page.apiKey()->trailing(), Trailing::Nothing);
    EXPECT_EQ(page.gitHubToken()->trailing(), Trailing::SavedRemovable);
    EXPECT_EQ(page.gitHubToken()->text(), QString());

    page.apiKey()->edit(QStringLiteral("sk-abc "));
    page.apiKey()->submit();
    p.finishAll();
    EXPECT_EQ(p.secrets.items.value(QStringLiteral("llmKey")), QByteArray("sk-abc "));
    EXPECT_EQ(p.store.cachedLLMKey(), QStringLiteral("sk-abc "));
    EXPECT_EQ(page.apiKey()->trailing(), Trailing::SavedRemovable);

    page.gitHubToken()->remove();
    p.finishAll();
    EXPECT_FALSE(p.secrets.items.contains(QStringLiteral("githubToken")));
    EXPECT_EQ(p.store.cachedGitHubToken(), QString());
    EXPECT_EQ(page.gitHubToken()->trailing(), Trailing::Nothing);

    p.secrets.failWrites = 9;
    page.apiKey()->edit(QStringLiteral("sk-rejected"));
    page.apiKey()->save();
    p.finishAll();
    EXPECT_EQ(p.secrets.items.value(QStringLiteral("llmKey")), QByteArray("sk-abc "));
    EXPECT_EQ(p.store.cachedLLMKey(), QStringLiteral("sk-abc "));
    EXPECT_EQ(page.apiKey()->trailing(), Trailing::Save);
    EXPECT_EQ(page.apiKey()->text(), QStringLiteral("sk-rejected"));
}

// A fresh keyring without a default collection, and making one refused: the save says why
// beside its field (the key's in place of the keyring note, which never says "Stored" then), the
// field stays "Save"; allowed on the next try, both go.
TEST(IntegrationSettings, ARefusedSaveSaysWhyBesideItsField)
{
    Page p;
    p.secrets.hasDefaultCollection = false;
    p.secrets.createAnswer = false;
    IntegrationSettings &page = p.show();
    ASSERT_TRUE(page.keyringNote().startsWith(QStringLiteral("Stored in your keyring.")));
    QSignalSpy changed(&page, &IntegrationSettings::changed);

    for (CredentialFieldModel *field : {page.apiKey(), page.gitHubToken()}) {
        field->edit(QStringLiteral("secret-typed"));
        field->save();
        p.finishAll();
        EXPECT_EQ(field->trailing(), Trailing::Save);
        EXPECT_TRUE(field->failure().startsWith(QStringLiteral("Not saved: there is no default keyring")))
            << field->failure().toStdString();
    }
    EXPECT_EQ(page.keyringNote(), page.apiKey()->failure());
    EXPECT_TRUE(page.keyringNoteWarns());
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(p.secrets.items.isEmpty());

    p.secrets.createAnswer = true;
    page.apiKey()->save();
    p.finishAll();
    EXPECT_EQ(page.apiKey()->failure(), QString());
    EXPECT_EQ(page.apiKey()->trailing(), Trailing::SavedRemovable);
    EXPECT_TRUE(page.keyringNote().startsWith(QStringLiteral("Stored in your keyring.")));
    EXPECT_FALSE(page.keyringNoteWarns());
}

// What a cancelled keyring prompt left is said on the page shown after it (the panel may have
// closed under the prompt), never "Stored in your keyring"; while a prompt of ours may be up the
// page holds the panel open.
TEST(IntegrationSettings, ACancelledPromptIsSaidOnThePageShownAfter)
{
    Page p;
    p.secrets.hasDefaultCollection = false;
    p.secrets.createAnswer = false;
    IntegrationSettings &page = p.show();
    EXPECT_FALSE(page.holdsPanel());
    QSignalSpy changed(&page, &IntegrationSettings::changed);
    page.apiKey()->edit(QStringLiteral("sk-typed"));
    page.apiKey()->save();
    EXPECT_TRUE(page.holdsPanel()) << "the new keyring's prompt may be up";
    EXPECT_GE(changed.count(), 1);
    // The page goes (the panel closed) before the prompt is answered.
    p.page.reset();
    p.finishAll();
    IntegrationSettings &next = p.show();
    EXPECT_FALSE(next.holdsPanel());
    EXPECT_TRUE(next.keyringNote().startsWith(QStringLiteral("Not saved: there is no default keyring")))
        << next.keyringNote().toStdString();
    EXPECT_TRUE(next.keyringNoteWarns());
    EXPECT_EQ(next.apiKey()->failure(), next.keyringNote());
    EXPECT_TRUE(p.secrets.items.isEmpty());

    // A locked keyring whose prompt is cancelled: each secret says the keyring stayed locked.
    p.secrets.hasDefaultCollection = true;
    p.secrets.locked = true;
    next.apiKey()->edit(QStringLiteral("sk-typed"));
    next.apiKey()->save();
    next.gitHubToken()->edit(QStringLiteral("ghp-typed"));
    next.gitHubToken()->save();
    p.finishAll();
    EXPECT_EQ(next.keyringNote(), QStringLiteral("The keyring stayed locked: the key was not saved."));
    EXPECT_EQ(next.gitHubToken()->failure(), QStringLiteral("The keyring stayed locked: the token was not saved."));
    EXPECT_TRUE(next.showsUnlock());

    // Unlock, cancelled while no page shows: the next page says so.
    Page q;
    IntegrationSettings &shown = q.show();
    q.secrets.setLockedElsewhere(true);
    q.finishAll();
    ASSERT_EQ(shown.keyringState(), IntegrationsStore::KeyringState::Locked);
    EXPECT_EQ(shown.keyringNote(), QStringLiteral("Your keyring is locked — unlock it to use or change your keys."));
    q.secrets.unlockAnswer = false;
    shown.unlock();
    EXPECT_TRUE(shown.holdsPanel());
    q.page.reset();
    q.finishAll();
    IntegrationSettings &after = q.show();
    EXPECT_EQ(
        after.keyringNote(),
        QStringLiteral("The keyring stayed locked: its prompt was cancelled. Unlock it to use or change your keys."));
    EXPECT_TRUE(after.showsUnlock());
    EXPECT_FALSE(after.keyringNote().startsWith(QStringLiteral("Stored")));
}

// Without a Secret Service both secret fields are off and the page says why.
TEST(IntegrationSettings, WithoutAKeyringTheSecretFieldsAreOff)
{
    Page p;
    p.secrets.available = false;
    IntegrationSettings &page = p.show();
    EXPECT_FALSE(page.secretsAvailable());
    EXPECT_FALSE(page.apiKey()->enabled());
    EXPECT_FALSE(page.gitHubToken()->enabled());
    EXPECT_TRUE(page.baseURL()->enabled());
    page.apiKey()->edit(QStringLiteral("sk-x"));
    page.apiKey()->submit();
    EXPECT_EQ(p.runner->held(), 0);
    EXPECT_EQ(p.secrets.writes, 0);

    // A keyring that answers late: the page learns of the stored secret then.
    Page late;
    late.secrets.items.insert(QStringLiteral("llmKey"), "sk-late");
    late.page = std::make_unique<IntegrationSettings>(&late.store, [] { return false; });
    EXPECT_EQ(late.page->apiKey()->trailing(), Trailing::Nothing);
    late.finishAll();
    EXPECT_EQ(late.page->apiKey()->trailing(), Trailing::SavedRemovable);
}

// The note under the key and the fields follow the keyring: open, locked (with Unlock, which
// prompts), gone mid-run (no "Stored" note, a save refused), back again.
TEST(IntegrationSettings, TheKeyringNoteAndFieldsFollowTheKeyring)
{
    Page p;
    p.secrets.items.insert(QStringLiteral("llmKey"), "sk-stored");
    p.secrets.locked = true;
    p.secrets.unlockAnswer = false;
    IntegrationSettings &page = p.show();
    const auto stored = QStringLiteral("Stored in your keyring.");
    EXPECT_EQ(page.keyringState(), IntegrationsStore::KeyringState::Locked);
    // The first look asked to unlock, and its prompt was turned down.
    EXPECT_EQ(
        page.keyringNote(),
        QStringLiteral("The keyring stayed locked: its prompt was cancelled. Unlock it to use or change your keys."));
    EXPECT_TRUE(page.keyringNoteWarns());
    EXPECT_TRUE(page.showsUnlock());
    EXPECT_FALSE(page.apiKey()->enabled());
    // Not "nothing stored": the fields say why they cannot tell.
    EXPECT_EQ(page.apiKey()->trailing(), Trailing::Nothing);
    EXPECT_EQ(page.apiKey()->placeholder(), QStringLiteral("Keyring locked"));
    EXPECT_EQ(page.gitHubToken()->placeholder(), QStringLiteral("Keyring locked"));

    p.secrets.unlockAnswer = true;
    page.unlock();
    EXPECT_FALSE(page.showsUnlock());
    EXPECT_TRUE(page.keyringNote().contains(QStringLiteral("unlock prompt")));
    p.finishAll();
    EXPECT_TRUE(page.keyringNote().startsWith(stored));
    EXPECT_FALSE(page.keyringNoteWarns());
    EXPECT_TRUE(page.apiKey()->enabled());
    EXPECT_EQ(page.apiKey()->trailing(), Trailing::SavedRemovable);

    // Killed while the page shows, a save typed before: refused, and nothing says "Stored".
    page.apiKey()->edit(QStringLiteral("sk-new"));
    p.secrets.vanish();
    EXPECT_EQ(page.keyringNote(),
              QStringLiteral("Your keyring is not available — start one (e.g. GNOME Keyring) to store keys."));
    EXPECT_FALSE(page.showsUnlock());
    EXPECT_FALSE(page.apiKey()->enabled());
    EXPECT_EQ(page.gitHubToken()->placeholder(), QStringLiteral("Keyring not available"));
    EXPECT_EQ(page.gitHubToken()->trailing(), Trailing::Nothing);
    p.store.commitLLMKey(QStringLiteral("sk-new"));
    p.finishAll();
    EXPECT_EQ(p.secrets.items.value(QStringLiteral("llmKey")), QByteArray("sk-stored"));
    EXPECT_FALSE(page.keyringNote().startsWith(stored));

    p.secrets.appear();
    p.finishAll();
    EXPECT_TRUE(page.keyringNote().startsWith(stored));
    EXPECT_TRUE(page.apiKey()->enabled());
    EXPECT_EQ(page.apiKey()->placeholder(), CredentialFieldModel::maskPlaceholder());
}

// Beside the base URL: a warning, and Allow, only where the key would cross the network in
// clear text; allowed once, it stays allowed for that base URL.
TEST(IntegrationSettings, APlainHttpBaseURLIsSaidAndAllowedOnce)
{
    Page p;
    IntegrationSettings &page = p.show();
    for (const char *fine :
         {"http://127.0.0.1:8080/v1", "http://localhost/v1", "http://[::1]/v1", "https://llm.example/v1"}) {
        SCOPED_TRACE(fine);
        page.baseURL()->edit(QString::fromLatin1(fine));
        page.baseURL()->submit();
        EXPECT_EQ(page.plainHttpNote(), QString());
        EXPECT_FALSE(page.showsAllowPlainHttp());
    }
    page.baseURL()->edit(QStringLiteral("http://llm.example/v1"));
    page.baseURL()->submit();
    EXPECT_TRUE(page.plainHttpNote().contains(QStringLiteral("unencrypted")));
    EXPECT_TRUE(page.showsAllowPlainHttp());
    page.allowPlainHttp();
    EXPECT_FALSE(page.showsAllowPlainHttp());
    EXPECT_TRUE(page.plainHttpNote().contains(QStringLiteral("you allowed it")));
    EXPECT_EQ(p.defaults.stringListValue(QStringLiteral("llmPlainHttpAllowed")),
              QStringList{QStringLiteral("http://llm.example/v1/chat/completions")});
    IntegrationSettings &again = p.show();
    EXPECT_FALSE(again.showsAllowPlainHttp());
}
