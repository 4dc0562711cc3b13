/*
 * Sends chats through the LLM client and checks both what reaches the server and the outcome
 * handed back. Most tests use the network HTTP client against a local fake server, so answers
 * arrive through the event loop and each call is waited for, while the thirty-second limit runs on
 * a clock the test advances. Base URL, model and key come from an integrations store whose keyring
 * jobs are held until the test finishes them; a chat that needs a keyring read waits for that. The
 * last test swaps in a fake HTTP client, because its hosts are not local.
 */
#include "LLMClient.h"

#include "FakeHttpClient.h"
#include "FakeHttpServer.h"
#include "FakeSecretStore.h"
#include "HeldRunner.h"
#include "NetworkHttpClient.h"
#include "IntegrationsStore.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// One client with everything it needs, already past its keyring read, so ask() can be called at
// once. The members are declared in the order they depend on each other.
struct Chat {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    ManualScheduler time;
    NetworkHttpClient http{time};
    FakeHttpServer server;
    LLMClient client{http, store};
    FakeHttpServer::Reply reply;

    explicit Chat(const QString &key = {})
    {
        EXPECT_TRUE(server.start());
        // The key must be in the keyring before the read below, as the store keeps what that read
        // finds.
        if (!key.isEmpty())
            secrets.items.insert(QStringLiteral("llmKey"), key.toUtf8());
        store.loadSecrets();
        // The read is only queued by loadSecrets(); this runs it.
        runner->finishNext();
        setBase(server.url(QStringLiteral("/v1")).toString());
        // The reply is looked up when a request comes in, so a test can change it between calls
        // without a new handler.
        server.setHandler([this](const FakeHttpServer::Request &) { return reply; });
    }
    // Writes the preference directly; the client picks it up on its next call, with no new store
    // needed.
    void setBase(const QString &base) { defaults.setString(QStringLiteral("llmBaseURL"), base); }
    void answer(int status, const QByteArray &body)
    {
        // Starting from an empty reply clears a hang or a redirect left by an earlier step.
        reply = {};
        reply.status = status;
        reply.body = body;
    }
    // One call to its end.
    LLMAnswer::Outcome ask(const QString &system = QStringLiteral("Be brief."),
                           const QString &user = QStringLiteral("Hi"))
    {
        std::optional<LLMAnswer::Outcome> outcome;
        // The context must outlive the wait, since an answer for a destroyed context is dropped.
        QObject context;
        client.chat(system, user, &context, [&](const LLMAnswer::Outcome &o) { outcome = o; });
        // This runs the event loop until the answer is in, for ten real seconds at most.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        // Without an answer the check above has already failed; the stand-by failure avoids
        // reading an empty optional.
        return outcome.value_or(LLMAnswer::Outcome::failure(QStringLiteral("no answer")));
    }
};

// Builds a reply with one choice for each content. The contents are JSON values rather than
// strings, so that a test can pass null.
QByteArray choices(const QJsonArray &contents)
{
    QJsonArray list;
    for (const QJsonValue &content : contents)
        list.append(QJsonObject{{"message", QJsonObject{{"role", "assistant"}, {"content", content}}}});
    return QJsonDocument(QJsonObject{{"id", "x"}, {"choices", list}}).toJson();
}
}

TEST(LLMClient, TrimsTheBaseURLToTheSameRequestPath)
{
    Chat chat;
    chat.answer(200, choices({"ok"}));
    const QString bare = chat.server.url(QStringLiteral("/v1")).toString();
    // White space and slashes go from both ends, in any mix: two leading spaces, or a trailing
    // "//" and tab, leave the bare URL.
    const QStringList bases = {bare, QStringLiteral("  ") + bare + QStringLiteral("//\t"), bare + QStringLiteral("/"),
                               QStringLiteral("/") + bare};
    for (const QString &base : bases) {
        SCOPED_TRACE(base.toStdString());
        chat.setBase(base);
        EXPECT_TRUE(chat.ask().ok);
        EXPECT_EQ(chat.server.requests().last().target, QByteArray("/v1/chat/completions"));
        EXPECT_EQ(chat.server.requests().last().method, QByteArray("POST"));
    }
    // With only the server's root as base, the path must not begin with two slashes.
    chat.setBase(chat.server.url(QStringLiteral("/")).toString());
    EXPECT_TRUE(chat.ask().ok);
    EXPECT_EQ(chat.server.requests().last().target, QByteArray("/chat/completions"));
}

TEST(LLMClient, AnUnusableBaseURLSendsNothing)
{
    Chat chat;
    // The second is empty once trimmed, and the last is a well-formed URL whose scheme is not http
    // or https.
    const QStringList bases = {QString(), QStringLiteral("  /// "), QStringLiteral("not a url"),
                               QStringLiteral("file:///etc")};
    for (const QString &base : bases) {
        SCOPED_TRACE(base.toStdString());
        chat.setBase(base);
        const LLMAnswer::Outcome outcome = chat.ask();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, QStringLiteral("Invalid base URL."));
    }
    EXPECT_TRUE(chat.server.requests().isEmpty());
}

TEST(LLMClient, SendsTheBodyAndTheKeyOnlyWhenThereIsOne)
{
    {
        Chat chat;
        chat.answer(200, choices({"ok"}));
        // A model stored as empty is sent as empty; the default name is used only when none was
        // stored, as the keyed call below shows.
        chat.defaults.setString(QStringLiteral("llmModel"), QString());
        ASSERT_TRUE(chat.ask(QStringLiteral("System \"rule\""), QStringLiteral("line 1\nline 2")).ok);
        const auto &request = chat.server.requests().last();
        EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
        EXPECT_TRUE(request.header("Authorization").isNull());
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // QJsonObject lists its keys in alphabetical order, so this checks which fields there are,
        // not their order in the request.
        EXPECT_EQ(body.keys(), QStringList({"messages", "model", "stream", "temperature"}));
        EXPECT_EQ(body.value("model"), QJsonValue(QString()));
        EXPECT_EQ(body.value("messages"),
                  QJsonValue(QJsonArray{QJsonObject{{"role", "system"}, {"content", "System \"rule\""}},
                                        QJsonObject{{"role", "user"}, {"content", "line 1\nline 2"}}}));
        EXPECT_EQ(body.value("stream"), QJsonValue(false));
        EXPECT_EQ(body.value("temperature"), QJsonValue(0.2));
        // The raw bytes are compared because parsing loses the order: the model comes before the
        // messages.
        EXPECT_TRUE(request.body.startsWith("{\"model\":\"\",\"messages\":"));
    }
    {
        // A pasted key keeps no surrounding white space on the wire.
        Chat chat(QStringLiteral(" sk-abc\n"));
        chat.answer(200, choices({"ok"}));
        ASSERT_TRUE(chat.ask().ok);
        EXPECT_EQ(chat.server.requests().last().header("Authorization"), QByteArray("Bearer sk-abc"));
        EXPECT_EQ(QJsonDocument::fromJson(chat.server.requests().last().body).object().value("model"),
                  QJsonValue("gpt-4o-mini"));
    }
    {
        // Trimming does not reach a carriage return in the middle of the key. Such a character
        // could break the header line, so the call ends before anything is sent.
        Chat chat(QStringLiteral("sk-a\rInjected: 1"));
        const LLMAnswer::Outcome outcome = chat.ask();
        EXPECT_EQ(outcome.error, QStringLiteral("The saved API key contains a control character."));
        EXPECT_TRUE(chat.server.requests().isEmpty());
    }
}

TEST(LLMClient, ReadsAnswersAndErrors)
{
    // An error quotes 120 characters of the body. Cutting by bytes would leave only 60 of these.
    const QString multibyte = QString(300, QChar(0x00e9)); // 300 characters, 600 bytes
    // Each flag takes four UTF-16 units, so 120 whole flags are 480 units; cutting at 120 units
    // would keep just 30.
    const QString flags = QString::fromUtf8("🇩🇪").repeated(130); // one grapheme of two code points each
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        bool ok;
        QString text;
    };
    // No choices at all is a good answer with empty text, but one malformed choice spoils the
    // whole answer, even when the first could be read.
    const Case cases[] = {
        {"401 with a long multibyte body", 401, multibyte.toUtf8(), false,
         QStringLiteral("Request failed (401). ") + multibyte.left(120)},
        {"graphemes, not code units", 403, flags.toUtf8(), false,
         QStringLiteral("Request failed (403). ") + QString::fromUtf8("🇩🇪").repeated(120)},
        {"500 empty", 500, {}, false, QStringLiteral("Request failed (500). ")},
        {"empty choices", 200, R"({"choices":[]})", true, QString()},
        {"first choice trimmed", 200, choices({" \n Hello there \n", "second"}), true, QStringLiteral("Hello there")},
        {"null content", 200, choices({QJsonValue::Null}), false,
         QStringLiteral("The model's answer could not be read.")},
        {"a later choice without message", 200, R"({"choices":[{"message":{"role":"a","content":"x"}},{}]})", false,
         QStringLiteral("The model's answer could not be read.")},
        {"204 without a body", 204, {}, false, QStringLiteral("The model's answer could not be read.")},
        {"HTML", 200, "<html>busy</html>", false, QStringLiteral("The model's answer could not be read.")},
    };
    Chat chat;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chat.answer(c.status, c.body);
        const LLMAnswer::Outcome outcome = chat.ask();
        EXPECT_EQ(outcome.ok, c.ok);
        // The last column holds the reply for a good outcome and the error for a failed one.
        EXPECT_EQ(c.ok ? outcome.text : outcome.error, c.text);
    }
}

TEST(LLMClient, TheKeyNeverFollowsARedirectToAnotherOrigin)
{
    Chat chat(QStringLiteral("sk-secret"));
    // These servers would answer with a readable reply, so a followed redirect would show up as a
    // success.
    RedirectTargets targets(
        [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = choices({"taken"})}; });
    // Each redirect status is tried with each foreign address.
    for (const int status : RedirectTargets::statuses) {
        for (const QUrl &elsewhere : targets.elsewhere(QStringLiteral("/v1/chat/completions"))) {
            SCOPED_TRACE(std::to_string(status) + " " + elsewhere.toString().toStdString());
            chat.reply = FakeHttpServer::redirect(status, elsewhere);
            EXPECT_EQ(chat.ask(), LLMAnswer::Outcome::failure("The server sent the request elsewhere; not followed."));
        }
    }
    // The error text alone would not prove that no request went out, so the targets' own count is
    // checked too.
    EXPECT_EQ(targets.reached(), 0);

    // Within its own origin the request goes on, key and body with it.
    chat.server.setHandler([&](const FakeHttpServer::Request &r) {
        // A 307 keeps the method and the body, so the second request must again be a POST with the
        // key.
        return r.target == "/v1/chat/completions"
                   ? FakeHttpServer::redirect(307, chat.server.url("/v2/chat/completions"))
                   : FakeHttpServer::Reply{.body = choices({"moved"})};
    });
    EXPECT_EQ(chat.ask().text, QStringLiteral("moved"));
    const FakeHttpServer::Request &followed = chat.server.requests().last();
    EXPECT_EQ(followed.target, "/v2/chat/completions");
    EXPECT_EQ(followed.method, "POST");
    EXPECT_EQ(followed.header("Authorization"), "Bearer sk-secret");
}

TEST(LLMClient, AHugeAnswerIsNotReadAndALongReplyIsCutToReadableLength)
{
    Chat chat;
    // The body is over nine million bytes. Only the start of the error is compared, so the limit
    // itself is not fixed here.
    chat.answer(200, choices({QString(9'000'000, QLatin1Char('x'))}));
    const LLMAnswer::Outcome huge = chat.ask();
    EXPECT_FALSE(huge.ok);
    EXPECT_TRUE(huge.error.startsWith(QStringLiteral("The answer is larger than"))) << huge.error.toStdString();

    // Three times the limit is cut to exactly the limit, and the notice is added on top of that
    // length.
    chat.answer(200, choices({QString(LLMAnswer::maxReplyLength * 3, QLatin1Char('y'))}));
    const LLMAnswer::Outcome lengthy = chat.ask();
    ASSERT_TRUE(lengthy.ok);
    EXPECT_EQ(lengthy.text, QString(LLMAnswer::maxReplyLength, QLatin1Char('y'))
                                + QStringLiteral("\n\n[The rest was cut: the text is too long to show here.]"));
    // A reply of exactly the permitted length is not cut and gets no notice.
    chat.answer(200, choices({QString(LLMAnswer::maxReplyLength, QLatin1Char('z'))}));
    EXPECT_EQ(chat.ask().text, QString(LLMAnswer::maxReplyLength, QLatin1Char('z')));
}

TEST(LLMClient, GivesUpAfterThirtySecondsAndDropsAnAnswerForAContextGone)
{
    Chat chat;
    // The server takes the request but does not answer, so only the clock can end the call.
    chat.reply.hang = true;
    std::optional<LLMAnswer::Outcome> outcome;
    QObject context;
    chat.client.chat(QStringLiteral("s"), QStringLiteral("u"), &context,
                     [&](const LLMAnswer::Outcome &o) { outcome = o; });
    // The clock may move only once the request is under way; otherwise the advance could come
    // before the time limit has begun to count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.server.requests().isEmpty(); }, 10000));
    chat.time.advance(29.9);
    // Gives a timeout that came too early the chance to be delivered, so the check below would
    // catch it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome);
    // The total is now 30.1 seconds, just past the limit.
    chat.time.advance(0.2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, QStringLiteral("The request timed out."));

    // The caller went away before the answer came: nothing is delivered.
    chat.reply.hang = false;
    chat.answer(200, choices({"late"}));
    bool called = false;
    {
        // Destroyed at the end of this block, before the event loop has run again.
        QObject gone;
        chat.client.chat(QStringLiteral("s"), QStringLiteral("u"), &gone,
                         [&](const LLMAnswer::Outcome &) { called = true; });
    }
    // The request still reaches the server: it is the second, after the one that hung. Only its
    // answer is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.server.requests().size() == 2; }, 10000));
    // A call after it, on the same server, ends after the dropped one has been answered.
    EXPECT_EQ(chat.ask().text, QStringLiteral("late"));
    // Checked this late because an earlier check could pass merely because the answer had not come
    // yet.
    EXPECT_FALSE(called);
}

// Restarted with the keyring locked and the prompt dismissed: nothing goes out, keyless or not,
// and the reply says why; the next request asks again and, unlocked, carries the key.
TEST(LLMClient, ALockedKeyringSendsNothingUntilUnlocked)
{
    // Only the server, settings, keyring and runner of this one are used. Its own store has
    // already read an empty keyring and would not see the lock in a first look.
    Chat locked;
    locked.secrets.items.insert(QStringLiteral("llmKey"), "sk-locked");
    locked.secrets.setLockedElsewhere(true);
    // A fresh run: the store has not looked yet.
    IntegrationsStore store{locked.defaults, locked.secrets, locked.runner};
    LLMClient client{locked.http, store};
    locked.secrets.unlockAnswer = false;
    locked.answer(200, choices({"ok"}));
    // The chat itself starts the keyring read, so the held jobs are finished before waiting for
    // the network.
    const auto ask = [&] {
        std::optional<LLMAnswer::Outcome> outcome;
        QObject context;
        client.chat(QStringLiteral("s"), QStringLiteral("u"), &context,
                    [&](const LLMAnswer::Outcome &o) { outcome = o; });
        while (locked.runner->held() > 0)
            locked.runner->finishNext();
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome.value_or(LLMAnswer::Outcome::failure(QStringLiteral("no answer")));
    };
    // Even an endpoint on this computer, which needs no key: the keyring may hold the one it wants.
    ASSERT_TRUE(IntegrationsStore::hasLLM(QString(), store.llmBaseURL()));
    LLMAnswer::Outcome outcome = ask();
    EXPECT_EQ(outcome.error, IntegrationsStore::keyringStayedLockedText()); // the prompt was cancelled
    // One chat, one prompt: the refusal is not followed by a second question.
    EXPECT_EQ(locked.secrets.prompts, 1);
    EXPECT_TRUE(locked.server.requests().isEmpty());

    locked.secrets.unlockAnswer = true;
    // The failed call left nothing decided for good; this chat prompts again and goes out with the
    // key it then reads.
    outcome = ask();
    EXPECT_TRUE(outcome.ok) << qPrintable(outcome.error);
    ASSERT_EQ(locked.server.requests().size(), 1);
    EXPECT_EQ(locked.server.requests().last().header("Authorization"), QByteArray("Bearer sk-locked"));
    EXPECT_EQ(locked.secrets.prompts, 2);

    // Without any keyring, only an endpoint that needs no key is asked.
    locked.secrets.vanish();
    // The endpoint is local, so the call goes out without a key; the one read before the keyring
    // vanished is not used.
    EXPECT_TRUE(ask().ok);
    EXPECT_TRUE(locked.server.requests().last().header("Authorization").isNull());
    locked.setBase(QStringLiteral("https://api.example.com/v1"));
    EXPECT_EQ(ask().error, QStringLiteral("Your keyring is not available, so the saved key can't be read."));
    // Still the two requests from before: the remote endpoint was refused without sending.
    EXPECT_EQ(locked.server.requests().size(), 2);
}

// The key goes over plain http only to this computer, or where the user allowed it once for
// that base URL; https always. Before that the request carrying the key is not sent at all.
TEST(LLMClient, PlainHttpToAnotherHostWaitsForTheUsersConsent)
{
    // True marks a base URL that needs consent. All of 127.x.x.x and localhost in any case count
    // as this computer. A LAN address does not, nor does a host name that merely begins with
    // "localhost". Spaces and an upper-case scheme make no difference.
    const std::pair<const char *, bool> bases[] = {
        {"http://127.0.0.1:8080/v1", false},       {"http://localhost/v1", false},
        {"http://LocalHost:1234/v1", false},       {"http://[::1]/v1", false},
        {"http://127.8.9.10/v1", false},           {"https://llm.example/v1", false},
        {"http://llm.example/v1", true},           {"http://192.168.1.20:11434/v1", true},
        {"http://localhost.llm.example/v1", true}, {" HTTP://llm.example/v1/ ", true},
    };
    for (const auto &[base, remote] : bases) {
        SCOPED_TRACE(base);
        EXPECT_EQ(IntegrationsStore::isPlainHttpRemote(QString::fromLatin1(base)), remote);
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    secrets.items.insert(QStringLiteral("llmKey"), "sk-clear");
    auto runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    // Answers in place of the example hosts and records what would have been sent.
    FakeHttpClient http;
    http.setResponder([](const HttpRequest &) { return FakeHttpClient::response(200, choices({"ok"})); });
    LLMClient client{http, store};
    const auto ask = [&] {
        std::optional<LLMAnswer::Outcome> outcome;
        QObject context;
        client.chat(QStringLiteral("s"), QStringLiteral("u"), &context,
                    [&](const LLMAnswer::Outcome &o) { outcome = o; });
        // The first chat triggers the keyring read; without this loop it would wait for the key
        // until the time ran out.
        while (runner->held() > 0)
            runner->finishNext();
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome.value_or(LLMAnswer::Outcome::failure(QStringLiteral("no answer")));
    };
    store.setLLMBaseURL(QStringLiteral("http://llm.example/v1"));
    EXPECT_FALSE(store.keyMayTravel());
    EXPECT_EQ(ask().error, IntegrationsStore::plainHttpRefusedText());
    // The whole request is held back, not sent without its key.
    EXPECT_TRUE(http.sent().isEmpty());

    // Consent is given for the base URL set at this moment.
    store.allowPlainHttp();
    EXPECT_TRUE(ask().ok);
    ASSERT_EQ(http.sent().size(), 1);
    const HttpHeaders &headers = http.sent().last().request.headers;
    // Name and value are compared byte for byte, so the header must be spelled exactly like this.
    EXPECT_TRUE(
        std::find(headers.begin(), headers.end(), std::pair<QByteArray, QByteArray>("Authorization", "Bearer sk-clear"))
        != headers.end());
    EXPECT_EQ(http.sent().last().request.url, QUrl(QStringLiteral("http://llm.example/v1/chat/completions")));

    // Consent is per base URL, kept in the preferences: another host asks again.
    store.setLLMBaseURL(QStringLiteral("http://other.example/v1"));
    EXPECT_FALSE(ask().ok);
    // The count stays at one, so the new host received nothing.
    EXPECT_EQ(http.sent().size(), 1);
    // A second store over the same preferences stands for a later run. The URL is written with a
    // leading space and a trailing slash, and the consent must still match it.
    IntegrationsStore again{defaults, secrets, runner};
    again.setLLMBaseURL(QStringLiteral(" http://llm.example/v1/"));
    EXPECT_TRUE(again.keyMayTravel());
}
