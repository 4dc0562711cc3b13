/*
 * Tests the online translator from the inside out. The parser is fed bare bodies first; then whole
 * requests go through the real network client to a loopback server; last, a fake client holds a
 * request back to show its time limit and what happens when the caller is gone. Web joins the
 * parts for the middle group: a test sets reply, calls ask or translate, and compares the answer
 * with the requests that the server recorded.
 */
#include "CloudAnswer.h"
#include "CloudTranslator.h"

#include "FakeHttpClient.h"
#include "FakeHttpServer.h"
#include "NetworkHttpClient.h"
#include "ManualScheduler.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
using Kind = CloudAnswer::Parsed::Kind;

TEST(CloudAnswer, Parse)
{
    struct Case {
        const char *body;
        Kind kind;
        QString text;
    };
    // The text is joined from the first item of each segment in the first element. In the third
    // case "a" and "b" give "ab", while the null, the empty array and the bare "c" are passed
    // over. Failure means JSON of the wrong shape or without any text; NotJson also takes in a
    // top-level string or number.
    const QList<Case> cases = {
        {R"([[["Hallo","Hello",null,null,10]],null,"en"])", Kind::Text, "Hallo"},
        {R"([[["First sentence. ","Erster Satz. ",null,null,3],["Second one.","Zweiter.",null,null,3]],null,"en"])",
         Kind::Text, "First sentence. Second one."},
        {R"([[["a"],[null,"x"],["b"],[],"c"]])", Kind::Text, "ab"},
        {R"([[["Zeile\n"],["zwei"]]])", Kind::Text, "Zeile\nzwei"},
        {"[]", Kind::Failure, {}},
        {"{}", Kind::Failure, {}},
        {"[null]", Kind::Failure, {}},
        {R"([[[1],[null],[]]])", Kind::Failure, {}},
        {R"([[[""]]])", Kind::Failure, {}},
        {R"(["text"])", Kind::Failure, {}},
        {R"({"0":[["x"]]})", Kind::Failure, {}},
        {"plain words", Kind::NotJson, {}},
        {"\"a top-level text\"", Kind::NotJson, {}},
        {"42", Kind::NotJson, {}},
    };
    for (const Case &c : cases) {
        const CloudAnswer::Parsed parsed = CloudAnswer::parse(c.body);
        EXPECT_EQ(parsed.kind, c.kind) << c.body;
        EXPECT_EQ(parsed.text, c.text) << c.body;
        // The error message is filled for NotJson and for no other kind, so its presence can be
        // read as that kind.
        EXPECT_EQ(parsed.jsonError.isEmpty(), c.kind != Kind::NotJson) << c.body;
    }
}

// Each call to its end against the loopback server.
struct Web {
    // The client takes this scheduler by reference, so it has to be declared first.
    ManualScheduler time;
    NetworkHttpClient http{time};
    FakeHttpServer server;
    std::unique_ptr<CloudTranslator> translator;
    FakeHttpServer::Reply reply;

    Web()
    {
        EXPECT_TRUE(server.start());
        // Created only here because the server's address is known once it has started.
        translator = std::make_unique<CloudTranslator>(http, server.url(QStringLiteral("/")));
        // The reply is copied at each request, so a test can change it between calls without
        // setting a new handler.
        server.setHandler([this](const FakeHttpServer::Request &) { return reply; });
    }
    CloudTranslator::Answer ask(const QString &text, const QString &target = QStringLiteral("de"),
                                const QString &source = QStringLiteral("auto"))
    {
        // Turns the asynchronous call into a blocking one: the event loop runs here until the
        // callback sets done, which also lets the server in this same process answer.
        bool done = false;
        CloudTranslator::Answer result;
        QObject context;
        translator->translate(text, target, source, &context, [&](const CloudTranslator::Answer &r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return result;
    }
    std::optional<QString> translate(const QString &text, const QString &target = QStringLiteral("de"),
                                     const QString &source = QStringLiteral("auto"))
    {
        // Drops the failure wording; tests that check it call ask instead.
        return ask(text, target, source).text;
    }
};

TEST(CloudTranslator, RequestCarriesFiveItemsInOrderAndTheTextIntact)
{
    Web web;
    web.reply.body = R"([[["ok"]]])";
    // Each odd character is one that careless encoding would damage: a bare & would split the text
    // into further items, a bare + would turn into a space, and the two spaces at the end could be
    // trimmed.
    const QString text = QStringLiteral("Tom & Jerry = 1+1? ½ Привет 你好  ");
    EXPECT_EQ(web.translate(text, QStringLiteral("de"), QStringLiteral("auto")), QStringLiteral("ok"));
    ASSERT_EQ(web.server.requests().size(), 1);
    const FakeHttpServer::Request &request = web.server.requests().first();
    EXPECT_EQ(request.method, "GET");
    const QByteArray target = request.target;
    ASSERT_TRUE(target.startsWith("/translate_a/single?")) << target.constData();
    const QList<QByteArray> items = target.mid(target.indexOf('?') + 1).split('&');
    // Exactly five also proves that the & inside the text was escaped.
    ASSERT_EQ(items.size(), 5) << target.constData();
    EXPECT_EQ(items[0], "client=gtx");
    EXPECT_EQ(items[1], "sl=auto");
    EXPECT_EQ(items[2], "tl=de");
    EXPECT_EQ(items[3], "dt=t");
    ASSERT_TRUE(items[4].startsWith("q="));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(items[4].mid(2))), text);
    // Percent decoding leaves a plus sign as it is, so the comparison above would pass with a raw
    // one; this check is what demands that it be escaped.
    EXPECT_FALSE(items[4].contains('+')) << "a plus sign would read as a space";
    // No header of our own: no key, no agent of ours.
    EXPECT_TRUE(request.header("Authorization").isEmpty());
    EXPECT_TRUE(request.header("Content-Type").isEmpty());
}

TEST(CloudTranslator, OnlyExactly200IsAnAnswer)
{
    Web web;
    // The body is a good translation in every round, so only the status can turn the answer into
    // nothing.
    web.reply.body = R"([[["Hallo"]]])";
    for (int status : {201, 204, 429, 500}) {
        web.reply.status = status;
        EXPECT_EQ(web.translate(QStringLiteral("Hello")), std::nullopt) << status;
    }
    web.reply.status = 200;
    EXPECT_EQ(web.translate(QStringLiteral("Hello")), QStringLiteral("Hallo"));
    // Now the status is right and the body is not: neither plain words nor an empty array counts
    // as a translation.
    web.reply.body = "plain words";
    EXPECT_EQ(web.translate(QStringLiteral("Hello")), std::nullopt);
    web.reply.body = "[]";
    EXPECT_EQ(web.translate(QStringLiteral("Hello")), std::nullopt);
}

TEST(CloudTranslator, FollowsAFewRedirectsAnywhereButNeverEndlessly)
{
    // The request carries no secret: another host or port may answer it.
    RedirectTargets targets(
        [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = R"([[["Hallo"]]])"}; });
    Web web;
    for (const int status : RedirectTargets::statuses) {
        for (const QUrl &elsewhere : targets.elsewhere(QStringLiteral("/translate_a/single"))) {
            web.reply = FakeHttpServer::redirect(status, elsewhere);
            EXPECT_EQ(web.translate(QStringLiteral("Hello")), QStringLiteral("Hallo")) << status;
        }
    }
    // One arrival for each pair of status and address tried above, which shows that each redirect
    // was really followed to the other server.
    EXPECT_EQ(targets.reached(), 8);
    // A loop ends as a failure after a few.
    web.reply = FakeHttpServer::redirect(302, web.server.url(QStringLiteral("/translate_a/single")));
    // The server already holds the requests of the loop above, so only the difference counts: the
    // first request plus one for each redirect allowed.
    const qsizetype before = web.server.requests().size();
    EXPECT_EQ(web.translate(QStringLiteral("Hello")), std::nullopt);
    EXPECT_EQ(web.server.requests().size() - before, 1 + HttpRequest::kMaxRedirects);
}

TEST(CloudTranslator, AnAnswerIsReadUpToKilobytesAndATranslationCutToReadableLength)
{
    Web web;
    // Megabytes are no answer, said as too large rather than as a connection that failed; the
    // next translation goes on as usual.
    web.reply.body = R"([[[")" + QByteArray(9'000'000, 'x') + R"("]]])";
    // Uses ask rather than translate, because the wording of the failure is what matters here.
    const CloudTranslator::Answer huge = web.ask(QStringLiteral("Hello"));
    EXPECT_EQ(huge.text, std::nullopt);
    EXPECT_TRUE(huge.failure.contains(QStringLiteral("larger"))) << huge.failure.toStdString();
    web.reply.body = R"([[["Hallo"]]])";
    EXPECT_EQ(web.translate(QStringLiteral("Hello")), QStringLiteral("Hallo"));
    // Other failures leave the words to the caller.
    web.reply.status = 500;
    EXPECT_EQ(web.ask(QStringLiteral("Hello")).failure, QString());
    web.reply.status = 200;

    // Twice the limit, in characters of one byte each, so that bytes and characters count alike.
    // The first maxTextLength characters are kept and the notice is added after them, which makes
    // the shown text slightly longer than the limit.
    web.reply.body = R"([[[")" + QByteArray(CloudAnswer::maxTextLength * 2, 'y') + R"("]]])";
    const std::optional<QString> cut = web.translate(QStringLiteral("Hello"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, QString(CloudAnswer::maxTextLength, QLatin1Char('y'))
                        + QStringLiteral("\n\n[The rest was cut: the text is too long to show here.]"));
}

TEST(CloudTranslator, FifteenSecondsAndNoAnswerForAGoneCaller)
{
    FakeHttpClient http;
    CloudTranslator translator(http, QUrl(QStringLiteral("https://translate.example")));
    int calls = 0;
    {
        // Lives only to the end of this block, so the caller is already destroyed when the reply
        // arrives below.
        QObject context;
        translator.translate(QStringLiteral("Hi"), QStringLiteral("de"), QStringLiteral("en"), &context,
                             [&](const CloudTranslator::Answer &) { ++calls; });
    }
    ASSERT_EQ(http.sent().size(), 1);
    EXPECT_EQ(http.sent().first().request.timeoutSeconds, 15);
    EXPECT_EQ(http.sent().first().request.url.host(), QStringLiteral("translate.example"));
    http.reply(0, FakeHttpClient::response(200, R"([[["Hallo"]]])"));
    // Gives a callback that was merely queued the chance to run, so that a count of zero means it
    // was dropped and not just late.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
}
