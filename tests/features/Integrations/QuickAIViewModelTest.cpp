/*
 * Drives the Quick AI view model through its real service, LLM client and integrations store, with
 * fakes at the edges: HTTP, keyring, clipboard, mouse buttons and time. A run goes from the model
 * through the service and client into the fake HTTP client, where the test answers it by index,
 * and the outcome comes back as pane, result and chip states. Keyring work sits in a held runner,
 * so a test can look at the state before the answer and again after finishing it. Time moves by
 * hand too, which makes the copy label's life exact.
 */
#include "QuickAIViewModel.h"

#include "FakeHttpClient.h"
#include "FakeMouseButtons.h"
#include "FakeSecretStore.h"
#include "FakeSystemClipboard.h"
#include "HeldRunner.h"
#include "IntegrationsStore.h"
#include "LLMClient.h"
#include "ManualScheduler.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "QuickAIService.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The whole stack for one test, ready to run with a key already read. Members are declared in
// dependency order, since each object takes references to earlier ones; the model comes last and
// so is destroyed first, while the service and view model it was given still exist.
struct QuickAI {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    FakeHttpClient http;
    LLMClient client{http, store};
    FakeSystemClipboard clipboard;
    ManualScheduler time;
    QuickAIService service{client, store, clipboard, time};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};
    QuickAIViewModel model;

    QuickAI()
    {
        // The key has to be in the fake keyring before the load is asked for, and the load takes
        // effect once its held step is finished. Without finishNext the tests would start with a
        // keyring that has not answered.
        secrets.items.insert(QStringLiteral("llmKey"), "sk-test");
        store.loadSecrets();
        runner->finishNext();
        model.setService(&service);
        model.setVm(&vm);
    }
    // Answers the request at index with a chat completion. The content goes through QJsonDocument
    // to get its quotes and escapes right: for "Hi" the compact object is {"c":"Hi"}, mid(5) drops
    // {"c": and chopped(1) drops the last brace, leaving "Hi" with its quotes to stand as the
    // content value.
    void answer(int index, const QString &content)
    {
        http.reply(
            index,
            FakeHttpClient::response(
                200, R"({"choices":[{"message":{"role":"assistant","content":)"
                         + QJsonDocument(QJsonObject{{"c", content}}).toJson(QJsonDocument::Compact).mid(5).chopped(1)
                         + "}}]}"));
        // Lets work queued on the event loop run, so the caller can check the model straight
        // after.
        QCoreApplication::processEvents();
    }
    // Answers with an HTTP error whose body is the plain text nope, which the error message
    // repeats after the status.
    void fail(int index, int status)
    {
        http.reply(index, FakeHttpClient::response(status, "nope"));
        QCoreApplication::processEvents();
    }
    QVariant chip(const QString &id, const char *role) const
    {
        return model.chips()->get(model.chips()->indexOf(id)).value(QString::fromLatin1(role));
    }
    // The index counts requests in the order sent, and answered ones keep their place: the second
    // run of a test is 1 even when 0 has long been answered. reply uses the same numbers.
    QJsonObject sentBody(int index) const
    {
        return QJsonDocument::fromJson(http.sent().at(index).request.body).object();
    }
};
}

TEST(QuickAIViewModel, HasTheSevenActionsVerbatim)
{
    // The order matters as well as the content: the checks here and in the next test pick actions
    // by position, such as 2 for grammar.
    const QList<QuickAIAction> &actions = QuickAIAction::all();
    ASSERT_EQ(actions.size(), 7);
    const QStringList ids = {"summarize", "rewrite", "grammar", "professional", "concise", "explain", "reply"};
    const QStringList titles = {"Summarize", "Rewrite", "Fix grammar", "Professional",
                                "Shorten",   "Explain", "Draft reply"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(actions[i].id, ids[i]);
        EXPECT_EQ(actions[i].title, titles[i]);
    }
    // Four of the prompts are compared word for word; the others are held to their id and title.
    EXPECT_EQ(actions[0].system,
              QStringLiteral(
                  "Summarize the user's text clearly and concisely. Reply with only the summary and no preamble."));
    EXPECT_EQ(actions[2].system,
              QStringLiteral("Correct the spelling, grammar and punctuation of the user's text. Keep the meaning and "
                             "tone intact. Reply with only the corrected text."));
    EXPECT_EQ(
        actions[4].system,
        QStringLiteral(
            "Make the user's text shorter and tighter without losing meaning. Reply with only the shortened text."));
    EXPECT_EQ(actions[6].system,
              QStringLiteral("Draft a clear, friendly reply to the user's message. Reply with only the reply text."));
    QuickAI q;
    EXPECT_EQ(q.model.chips()->count(), 7);
}

TEST(QuickAIViewModel, RunsOneTrimmedRequestAtATimeAndKeepsTheOldReplyMeanwhile)
{
    QuickAI q;
    // Blank space at both ends is cut before sending, while the line break between the two lines
    // has to survive.
    q.model.setInput(QStringLiteral("  \n first line\nsecond line \n"));
    q.model.run(QStringLiteral("grammar"));
    ASSERT_EQ(q.http.sent().size(), 1);
    const QJsonObject body = q.sentBody(0);
    // Message 0 carries the action's system prompt and message 1 the user's text.
    EXPECT_EQ(body.value("messages")[0]["content"].toString(), QuickAIAction::all()[2].system);
    EXPECT_EQ(body.value("messages")[1]["content"].toString(), QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(q.model.running(), QStringLiteral("grammar"));

    // Running: every chip off, only the running one lit and undimmed; another press sends nothing.
    for (const QuickAIAction &action : QuickAIAction::all()) {
        SCOPED_TRACE(action.id.toStdString());
        EXPECT_FALSE(q.chip(action.id, "canRun").toBool());
        EXPECT_EQ(q.chip(action.id, "running").toBool(), action.id == QLatin1String("grammar"));
        EXPECT_EQ(q.chip(action.id, "dimmed").toBool(), action.id != QLatin1String("grammar"));
    }
    // The press is dropped, not queued: after the answer below nothing is running, and the next
    // request sent has index 1. Editing the input meanwhile neither sends anything nor disturbs
    // the reply on its way.
    q.model.run(QStringLiteral("summarize"));
    q.model.setInput(QStringLiteral("edited meanwhile"));
    EXPECT_EQ(q.http.sent().size(), 1);

    q.answer(0, QStringLiteral("Fixed text."));
    EXPECT_EQ(q.model.running(), QString());
    EXPECT_EQ(q.model.result(), QStringLiteral("Fixed text."));
    EXPECT_EQ(q.model.pane(), QuickAIViewModel::Pane::Result);
    EXPECT_TRUE(q.model.showsCopy());
    EXPECT_TRUE(q.chip(QStringLiteral("summarize"), "canRun").toBool());

    // A second run: the old reply stays in view until the outcome arrives.
    q.model.run(QStringLiteral("summarize"));
    EXPECT_EQ(q.model.paneText(), QStringLiteral("Fixed text."));
    EXPECT_TRUE(q.model.showsCopy());
    // A failure changes what the pane shows but leaves result() alone, so the old reply can come
    // back with the next run. Copy follows the pane, not the stored result, and is therefore
    // hidden while the error shows.
    q.fail(1, 500);
    EXPECT_EQ(q.model.pane(), QuickAIViewModel::Pane::Error);
    EXPECT_EQ(q.model.paneText(), QStringLiteral("Request failed (500). nope"));
    EXPECT_FALSE(q.model.showsCopy());
    EXPECT_EQ(q.model.result(), QStringLiteral("Fixed text."));

    // The next run clears the error: the old reply shows again while it runs.
    q.model.run(QStringLiteral("explain"));
    EXPECT_EQ(q.model.paneText(), QStringLiteral("Fixed text."));
    EXPECT_TRUE(q.model.showsCopy());
    // An empty reply: the placeholder, no Copy, the old reply gone.
    q.answer(2, QString());
    // An empty reply counts as a success, so unlike the failure above it replaces the old result,
    // and there is nothing left to copy.
    EXPECT_EQ(q.model.pane(), QuickAIViewModel::Pane::Placeholder);
    EXPECT_EQ(q.model.paneText(), QStringLiteral("The result appears here."));
    EXPECT_FALSE(q.model.showsCopy());
}

TEST(QuickAIViewModel, BlankInputTurnsEveryChipOffAndDim)
{
    QuickAI q;
    // Blank space alone counts as no input. Dimmed and canRun are separate states: the running
    // chip in the test above cannot be pressed yet stays undimmed, while here no chip runs and
    // they are dimmed together.
    for (const QString &input : {QString(), QStringLiteral(" \n\t ")}) {
        q.model.setInput(input);
        for (const QuickAIAction &action : QuickAIAction::all()) {
            EXPECT_FALSE(q.chip(action.id, "canRun").toBool());
            EXPECT_TRUE(q.chip(action.id, "dimmed").toBool());
            EXPECT_FALSE(q.chip(action.id, "running").toBool());
        }
        // The model must refuse the run itself, not rely on the chip being off.
        q.model.run(QStringLiteral("summarize"));
    }
    EXPECT_TRUE(q.http.sent().isEmpty());
    q.model.setInput(QStringLiteral("x"));
    EXPECT_TRUE(q.chip(QStringLiteral("reply"), "canRun").toBool());
    EXPECT_FALSE(q.chip(QStringLiteral("reply"), "dimmed").toBool());
}

TEST(QuickAIViewModel, CopyWritesTheResultAndTheLabelResetsFromTheFirstPress)
{
    QuickAI q;
    q.model.setInput(QStringLiteral("text"));
    q.model.run(QStringLiteral("rewrite"));
    q.answer(0, QStringLiteral("Réécrit ✓"));
    q.model.copy();
    EXPECT_EQ(q.clipboard.offeredText, QStringLiteral("Réécrit ✓"));
    // Plain text in UTF-8 is the one format offered, and the accents and check mark must come
    // through unchanged.
    EXPECT_EQ(q.clipboard.offered.keys(), QStringList({QStringLiteral("text/plain;charset=utf-8")}));
    EXPECT_TRUE(q.model.copied());
    // The second press comes 1.0 s after the first and must not restart the countdown. At 1.39 s
    // the label still shows and at 1.41 s it is gone; counted from the second press it would have
    // lasted past 2.3 s. The further second checks that the second press left no timer that turns
    // the label on again.
    q.time.advance(1.0);
    q.model.copy();
    EXPECT_TRUE(q.model.copied());
    q.time.advance(0.39);
    EXPECT_TRUE(q.model.copied());
    q.time.advance(0.02);
    EXPECT_FALSE(q.model.copied());
    q.time.advance(1.0);
    EXPECT_FALSE(q.model.copied());

    // After a failure there is nothing to copy: the error text never reaches the clipboard.
    q.model.run(QStringLiteral("rewrite"));
    q.fail(1, 401);
    // Comparing the change count also catches a write that would put the same text back, which
    // comparing the text would miss.
    const quint64 before = q.clipboard.changeCount();
    q.model.copy();
    EXPECT_EQ(q.clipboard.changeCount(), before);
}

TEST(QuickAIViewModel, PastesOnShowOnlyIntoAnExactlyEmptyInput)
{
    {
        QuickAI q;
        q.clipboard.offerText(QStringLiteral("  copied text \n"));
        q.model.setShown(true);
        // The pasted text keeps its outer blanks; trimming happens when a request is sent, not in
        // the input.
        EXPECT_EQ(q.model.input(), QStringLiteral("  copied text \n"));
    }
    {
        QuickAI q;
        q.clipboard.offerText(QStringLiteral("copied"));
        // A single space is already the user's input. Since it rules out a paste, the clipboard is
        // not even read.
        q.model.setInput(QStringLiteral(" "));
        q.model.setShown(true);
        EXPECT_EQ(q.model.input(), QStringLiteral(" "));
        EXPECT_EQ(q.clipboard.textReads, 0);
    }
    {
        // Typing while the clipboard is read wins.
        QuickAI q;
        // The read begins while the input is empty and ends after typing, so emptiness has to be
        // checked again when the text arrives, not just when the read starts.
        q.clipboard.holdReads = true;
        q.clipboard.offerText(QStringLiteral("copied"));
        q.model.setShown(true);
        q.model.setInput(QStringLiteral("typed"));
        q.clipboard.answerReads();
        EXPECT_EQ(q.model.input(), QStringLiteral("typed"));
    }
    {
        QuickAI q;
        // A clipboard without text leaves the input as it was.
        q.clipboard.offer({{QStringLiteral("image/png"), "png"}});
        q.model.setShown(true);
        EXPECT_EQ(q.model.input(), QString());
    }
}

TEST(QuickAIViewModel, TheSetupPromptFollowsTheStoreAndOpensSettings)
{
    QuickAI q;
    EXPECT_TRUE(q.model.hasLLM());
    QSignalSpy hasLLM(&q.model, &QuickAIViewModel::hasLLMChanged);
    // Committing an empty key takes the model away at once, with no held keyring step finished in
    // between. A base URL then brings it back without a key, as for a local server.
    q.store.commitLLMKey(QString());
    EXPECT_FALSE(q.model.hasLLM());
    EXPECT_GE(hasLLM.count(), 1);
    q.store.setLLMBaseURL(QStringLiteral("http://localhost:11434/v1"));
    EXPECT_TRUE(q.model.hasLLM());
    // The tab alone would open Settings in general; the module memory carries the page to show
    // there, and both go through the view model given by setVm.
    q.model.openSettings();
    EXPECT_EQ(q.vm.tab(), NotchTab::Settings);
    EXPECT_EQ(q.vm.moduleMemory(), QVariant(IntegrationsStore::settingsPage()));
}

// Until the keyring answers (a daemon slow to start, an unlock prompt up) the module says it
// waits for it, not that no model is set up; an endpoint that needs no key does not wait.
TEST(QuickAIViewModel, UntilTheKeyringAnswersItWaitsRatherThanAskingForSetup)
{
    using Page = QuickAIViewModel::Page;
    // Each row pairs what the keyring holds and the endpoint with the page expected before and
    // after the keyring answers. The first two must look the same while waiting, since whether a
    // key exists is not known yet.
    const struct {
        const char *name;
        std::optional<QByteArray> key;
        QString baseURL;
        Page waiting;
        Page answered;
    } cases[] = {
        {"a stored key", QByteArray("sk-test"), {}, Page::WaitingForKeyring, Page::Workspace},
        {"no key", std::nullopt, {}, Page::WaitingForKeyring, Page::Setup},
        {"a local endpoint", std::nullopt, QStringLiteral("http://localhost:11434/v1"), Page::Workspace,
         Page::Workspace},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The stack is built by hand because the QuickAI fixture finishes the keyring's look in
        // its constructor, and because the base URL has to be in the defaults before the store is
        // built on them.
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
        if (!c.baseURL.isEmpty())
            defaults.setString(QStringLiteral("llmBaseURL"), c.baseURL);
        FakeSecretStore secrets;
        if (c.key)
            secrets.items.insert(QStringLiteral("llmKey"), *c.key);
        auto runner = std::make_shared<HeldRunner>();
        IntegrationsStore store{defaults, secrets, runner};
        FakeHttpClient http;
        LLMClient client{http, store};
        FakeSystemClipboard clipboard;
        ManualScheduler time;
        QuickAIService service{client, store, clipboard, time};
        QuickAIViewModel model;
        model.setService(&service);
        // The keyring's look is held: it has not answered.
        EXPECT_EQ(model.page(), c.waiting);
        // Made after the first page check, so it counts what the answer itself causes. The signal
        // is expected even for the local endpoint, whose page stays Workspace on both sides.
        QSignalSpy told(&model, &QuickAIViewModel::hasLLMChanged);
        // Loops until nothing is held, as finishing one step may queue another.
        while (runner->held() > 0)
            runner->finishNext();
        EXPECT_EQ(model.page(), c.answered);
        EXPECT_GE(told.count(), 1);
    }
}

// A keyring locked during the run is said over the workspace with Unlock; while the prompt we
// raised may be up the module holds the panel, and a cancelled prompt is said, in the note and
// in the request's answer.
TEST(QuickAIViewModel, ALockedKeyringIsSaidAndACancelledPromptToo)
{
    QuickAI q;
    EXPECT_EQ(q.model.keyringNote(), QString());
    EXPECT_FALSE(q.model.showsUnlock());
    EXPECT_FALSE(q.model.holdsPanel());

    QSignalSpy told(&q.model, &QuickAIViewModel::hasLLMChanged);
    // The key was read before the lock, so the workspace stays and the note is shown over it
    // instead of the setup or waiting page.
    q.secrets.setLockedElsewhere(true);
    EXPECT_GE(told.count(), 1);
    EXPECT_EQ(q.model.page(), QuickAIViewModel::Page::Workspace);
    EXPECT_EQ(q.model.keyringNote(), QStringLiteral("Your keyring is locked — unlock it to use your key."));
    EXPECT_TRUE(q.model.showsUnlock());
    // Clears whatever the lock left in the runner, so what is held further down comes from the
    // request.
    while (q.runner->held() > 0)
        q.runner->finishNext();

    // A request asks the keyring to unlock: the panel is held until the prompt is answered.
    q.secrets.unlockAnswer = false;
    q.model.setInput(QStringLiteral("some text"));
    q.model.run(QStringLiteral("summarize"));
    EXPECT_TRUE(q.model.holdsPanel());
    // Unlock is hidden while a prompt may already be up, and the note asks for that prompt to be
    // answered instead.
    EXPECT_FALSE(q.model.showsUnlock());
    EXPECT_EQ(q.model.keyringNote(), QStringLiteral("Your keyring is locked — answer its prompt to use your key."));
    while (q.runner->held() > 0)
        q.runner->finishNext();
    EXPECT_FALSE(q.model.holdsPanel());
    // One request raises one prompt, and without the key nothing goes out over HTTP.
    EXPECT_EQ(q.secrets.prompts, 1);
    EXPECT_TRUE(q.http.sent().isEmpty());
    EXPECT_EQ(q.model.pane(), QuickAIViewModel::Pane::Error);
    EXPECT_EQ(q.model.errorText(),
              QStringLiteral("The keyring stayed locked, so your key could not be read. Unlock it to use this."));
    EXPECT_EQ(q.model.keyringNote(),
              QStringLiteral("The keyring stayed locked, so your key can't be read. Unlock it to use Quick AI."));
    EXPECT_TRUE(q.model.showsUnlock());

    // Unlock, answered: the note goes.
    q.secrets.unlockAnswer = true;
    // Unlocking from the note raises the prompt without a request, and holds the panel in the same
    // way until it is answered.
    q.model.unlock();
    EXPECT_TRUE(q.model.holdsPanel());
    while (q.runner->held() > 0)
        q.runner->finishNext();
    EXPECT_FALSE(q.model.holdsPanel());
    EXPECT_EQ(q.model.keyringNote(), QString());
    EXPECT_FALSE(q.model.showsUnlock());
}
