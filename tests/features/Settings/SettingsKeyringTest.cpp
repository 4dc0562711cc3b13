#include "IntegrationSettings.h"

#include "BackgroundRunner.h"
#include "LibsecretStore.h"
#include "Secrets.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Waits for the field's answer from the keyring (it comes through the pool).
bool settle(CredentialFieldModel &field, CredentialFieldModel::Trailing expected)
{
    QSignalSpy changed(&field, &CredentialFieldModel::changed);
    for (int i = 0; i < 40 && field.trailing() != expected; ++i)
        changed.wait(500);
    return field.trailing() == expected;
}
}

// Under keyring.sh: the page's API key saved through the real store lands in gnome-keyring, a
// store of its own reads it back, and Remove deletes it.
TEST(SettingsKeyring, PageSavesAndRemovesTheKey)
{
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    LibsecretStore keyring;
    IntegrationsStore store(defaults, keyring, std::make_shared<ThreadPoolRunner>());
    IntegrationSettings page(&store, [] { return false; });
    QSignalSpy loaded(&store, &IntegrationsStore::changed);
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_TRUE(page.secretsAvailable());

    CredentialFieldModel &key = *page.apiKey();
    key.edit(QStringLiteral("sk-from-settings "));
    key.submit();
    ASSERT_TRUE(settle(key, CredentialFieldModel::Trailing::SavedRemovable));
    {
        LibsecretStore other;
        EXPECT_EQ(Secrets(other).get(QStringLiteral("llmKey")), QStringLiteral("sk-from-settings "));
    }

    key.remove();
    ASSERT_TRUE(settle(key, CredentialFieldModel::Trailing::Nothing));
    LibsecretStore other;
    EXPECT_EQ(Secrets(other).get(QStringLiteral("llmKey")), std::nullopt);
    EXPECT_EQ(store.cachedLLMKey(), QString());
}
