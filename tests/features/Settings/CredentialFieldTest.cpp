/*
 * Drives CredentialFieldModel through edits, submits, saves, focus losses and removes, with a
 * recording fake in place of a real store, and checks what the field shows against what reached
 * the store. The table tests hand their steps to one player, which compares the text, the trailing
 * state and the whole commit history after each step, so a missing or doubled commit shows at the
 * step that caused it. The tests of refusals, late answers and disabled fields set the state they
 * need and call the model directly. The commit callback points back at the fake, so the fake is
 * declared before the field and outlives it.
 */
#include "CredentialFieldModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
using Trailing = CredentialFieldModel::Trailing;

// A caller's store: records every commit; answers at once with `result`, or holds the answer
// until the test gives it.
struct Store {
    // The whole history in order, refused and held commits included, since a text is recorded
    // before its answer is given.
    std::vector<QString> commits;
    bool result = true;
    bool hold = false;
    // Answer callback of the latest held commit; a second held commit would overwrite it, so a
    // test should answer one before causing another.
    std::function<void(bool)> pending;

    // The callback captures this, so the Store must not move or die while a field uses it. It
    // reads `hold` and `result` at commit time, which lets a test set them after building the
    // field.
    CredentialFieldModel::Commit commit()
    {
        return [this](const QString &text, std::function<void(bool)> done) {
            commits.push_back(text);
            if (hold)
                pending = std::move(done);
            else
                done(result);
        };
    }
};

// One step of a table: an event, then what the field shows and what was committed so far.
enum class Event { Type, Return, Save, FocusLost, Remove };
// `typed` is read for Type events and left empty for the others. `commits` is the full history
// expected after the step, not what the step added.
struct Step {
    Event event;
    QString typed;
    QString text;
    Trailing trailing;
    std::vector<QString> commits;
};

void play(CredentialFieldModel &field, Store &store, const std::vector<Step> &steps)
{
    // Zero-based row of the table, printed on a mismatch. The checks are EXPECTs, so the later
    // rows still run after one fails.
    int n = 0;
    for (const Step &step : steps) {
        switch (step.event) {
        case Event::Type:
            field.edit(step.typed);
            break;
        case Event::Return:
            field.submit();
            break;
        case Event::Save:
            field.save();
            break;
        case Event::FocusLost:
            field.focusLost();
            break;
        case Event::Remove:
            field.remove();
            break;
        }
        EXPECT_EQ(field.text(), step.text) << "step " << n;
        EXPECT_EQ(field.trailing(), step.trailing) << "step " << n;
        EXPECT_EQ(store.commits, step.commits) << "step " << n;
        ++n;
    }
}
}

TEST(CredentialField, PlainFieldCommitsOnReturnSaveAndFocusLossOnly)
{
    // Opened empty.
    {
        Store store;
        CredentialFieldModel field(QStringLiteral("Model"), QStringLiteral("gpt-4o-mini"), false, QString(),
                                   store.commit());
        EXPECT_EQ(field.trailing(), Trailing::Nothing);
        // Return commits even an unchanged empty text, while losing the focus commits only a text
        // that differs from the last one committed: the second focus loss after "gpt-4o " adds
        // nothing. The trailing space is kept.
        play(field, store,
             {
                 {Event::Type, "g", "g", Trailing::Save, {}},
                 {Event::Type, "", "", Trailing::Nothing, {}},
                 {Event::FocusLost, {}, "", Trailing::Nothing, {}},
                 {Event::Return, {}, "", Trailing::Nothing, {""}},
                 {Event::Type, "gpt-4o ", "gpt-4o ", Trailing::Save, {""}},
                 {Event::FocusLost, {}, "gpt-4o ", Trailing::Saved, {"", "gpt-4o "}},
                 {Event::FocusLost, {}, "gpt-4o ", Trailing::Saved, {"", "gpt-4o "}},
             });
    }
    // Opened on a stored value.
    {
        Store store;
        CredentialFieldModel field(QStringLiteral("Base URL"), QString(), false, QStringLiteral("https://a/v1"),
                                   store.commit());
        EXPECT_EQ(field.trailing(), Trailing::Saved);
        play(field, store,
             {
                 {Event::Type, "https://a/v", "https://a/v", Trailing::Save, {}},
                 {Event::Type, "https://a/v1", "https://a/v1", Trailing::Saved, {}},
                 {Event::Return, {}, "https://a/v1", Trailing::Saved, {"https://a/v1"}},
                 {Event::Type, "HTTPS://a/v1", "HTTPS://a/v1", Trailing::Save, {"https://a/v1"}},
                 // Save, then the view drops the focus: one commit.
                 {Event::Save, {}, "HTTPS://a/v1", Trailing::Saved, {"https://a/v1", "HTTPS://a/v1"}},
                 {Event::FocusLost, {}, "HTTPS://a/v1", Trailing::Saved, {"https://a/v1", "HTTPS://a/v1"}},
                 {Event::Type, "", "", Trailing::Save, {"https://a/v1", "HTTPS://a/v1"}},
                 {Event::Save, {}, "", Trailing::Nothing, {"https://a/v1", "HTTPS://a/v1", ""}},
                 {Event::Remove, {}, "", Trailing::Nothing, {"https://a/v1", "HTTPS://a/v1", ""}},
             });
    }
}

// A secure field never shows its secret: it opens empty, says "Saved" with a remove button
// while one is stored, and only what is typed is committed.
TEST(CredentialField, SecureFieldNeverShowsTheSecretAndRemovesOnRequest)
{
    Store store;
    CredentialFieldModel field(QStringLiteral("API key"), QStringLiteral("sk-…"), true, QStringLiteral("sk-stored"),
                               store.commit());
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(field.placeholder(), CredentialFieldModel::maskPlaceholder());
    EXPECT_EQ(field.trailing(), Trailing::SavedRemovable);
    // Unlike a plain field, Return with nothing typed commits nothing, so it cannot wipe the
    // stored secret. A successful commit empties the text again, and a second Remove finds nothing
    // stored and stays silent.
    play(field, store,
         {
             {Event::Return, {}, "", Trailing::SavedRemovable, {}},
             {Event::FocusLost, {}, "", Trailing::SavedRemovable, {}},
             {Event::Type, "sk-n", "sk-n", Trailing::Save, {}},
             {Event::Type, "", "", Trailing::SavedRemovable, {}},
             {Event::Type, "sk-new ", "sk-new ", Trailing::Save, {}},
             {Event::Return, {}, "", Trailing::SavedRemovable, {"sk-new "}},
             {Event::Remove, {}, "", Trailing::Nothing, {"sk-new ", ""}},
             {Event::Remove, {}, "", Trailing::Nothing, {"sk-new ", ""}},
             {Event::Return, {}, "", Trailing::Nothing, {"sk-new ", ""}},
         });
    // With the secret removed, the field's own placeholder takes the place of the mask.
    EXPECT_EQ(field.placeholder(), QStringLiteral("sk-…"));
}

// A store that refused keeps the field dirty, so "Save" stays and the text is still there.
TEST(CredentialField, AFailedCommitStaysDirty)
{
    Store store;
    store.result = false;
    CredentialFieldModel secure(QStringLiteral("API key"), QString(), true, QStringLiteral("sk-old"), store.commit());
    secure.edit(QStringLiteral("sk-new"));
    secure.submit();
    EXPECT_EQ(secure.text(), QStringLiteral("sk-new"));
    EXPECT_EQ(secure.trailing(), Trailing::Save);
    // The draft is emptied first because a typed text would show Save and hide the result of the
    // remove. The refused remove must leave the old secret counted as stored.
    secure.edit(QString());
    secure.remove();
    EXPECT_EQ(secure.trailing(), Trailing::SavedRemovable);

    CredentialFieldModel plain(QStringLiteral("Model"), QString(), false, QStringLiteral("a"), store.commit());
    plain.edit(QStringLiteral("b"));
    plain.save();
    EXPECT_EQ(plain.trailing(), Trailing::Save);
    // Both fields commit to the same store, so this history holds the refused submit, the refused
    // remove and the refused plain save.
    EXPECT_EQ(store.commits, (std::vector<QString>{"sk-new", "", "b"}));

    // An answer that comes later: leaving the field meanwhile does not commit the same text twice.
    Store later;
    later.hold = true;
    CredentialFieldModel field(QStringLiteral("GitHub token"), QString(), true, QString(), later.commit());
    QSignalSpy changed(&field, &CredentialFieldModel::changed);
    field.edit(QStringLiteral("ghp_x"));
    field.save();
    field.focusLost();
    EXPECT_EQ(later.commits, std::vector<QString>{"ghp_x"});
    // Handing the text over is not enough: the field stays on Save until the store answers.
    EXPECT_EQ(field.trailing(), Trailing::Save);
    later.pending(true);
    EXPECT_EQ(field.trailing(), Trailing::SavedRemovable);
    EXPECT_EQ(field.text(), QString());
    // The spy started before the edit, so the edit, the save, the ignored focus loss and the late
    // answer share these two signals.
    EXPECT_EQ(changed.count(), 2);
}

// The store would answer at once, so a commit from any of the three triggers would already be
// recorded when the history is checked.
TEST(CredentialField, ADisabledFieldCommitsNothing)
{
    Store store;
    CredentialFieldModel field(QStringLiteral("API key"), QString(), true, QString(), store.commit());
    field.setEnabled(false);
    field.edit(QStringLiteral("sk-x"));
    field.submit();
    field.save();
    field.focusLost();
    EXPECT_TRUE(store.commits.empty());
}
