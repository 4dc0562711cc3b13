#include "FakeHttpServer.h"
#include "HelperHttpClient.h"
#include "HttpExchange.h"
#include "HttpHelperProtocol.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <limits>
#include <optional>

namespace {
constexpr int kWaitMs = 10000; // waiting for the helper's answers on the loop, never sleeping

bool processExists(qint64 pid)
{
    return QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

int openDescriptors()
{
    // The folder's own descriptor is counted each time alike.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// An executable file of `bytes` in `folder`.
QString executable(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int linesIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

HttpResponse sampleResponse()
{
    HttpResponse response;
    response.status = 404;
    response.error = HttpResponse::Error::none;
    response.headers = {{"Content-Type", "text/plain"}, {"X-Empty", ""}, {"Set-Cookie", QByteArray("a\0b", 3)}};
    response.body = QByteArray("not\0here\xff", 9);
    response.errorString = QStringLiteral("ein Fehler – ✓");
    return response;
}
}

TEST(HttpHelperProtocol, MessagesComeBackAsTheyWereSentWhateverTheReadsCutThem)
{
    HttpRequest request;
    request.method = "PATCH";
    request.url = QUrl(QStringLiteral("https://example.test:8443/a%2Fb?q=%C3%A9&x=1#f"));
    request.headers = {{"Authorization", "Bearer s3cret"}, {"X-Bin", QByteArray("\x01\x02", 2)}};
    request.body = QByteArray(70000, '\0') + "end";
    request.timeoutSeconds = 12.5;
    request.maxBodyBytes = 16000;
    request.carriesSecret = true;
    const HttpResponse response = sampleResponse();

    const HttpHelperProtocol::ProxyAnswer kept{"http://far.test:80", "http://user:pw@proxy.test:3128", 42.5};
    const QByteArray stream =
        HttpHelperProtocol::hello() + HttpHelperProtocol::frame(HttpHelperProtocol::Start{7, request, {kept}})
        + HttpHelperProtocol::frame(HttpHelperProtocol::Done{9, response}) + HttpHelperProtocol::frame(kept);
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(4096), stream.size()}) {
        SCOPED_TRACE(piece);
        HttpHelperProtocol::Frames frames(1 << 20);
        QList<QByteArray> payloads;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            frames.append(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
            while (std::optional<QByteArray> payload = frames.next())
                payloads.append(*payload);
        }
        ASSERT_EQ(payloads.size(), 4);
        EXPECT_EQ(frames.pending(), 0);
        EXPECT_EQ(HttpHelperProtocol::readHello(payloads.takeFirst()), HttpHelperProtocol::kVersion);

        const auto start = HttpHelperProtocol::readStart(payloads[0]);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->id, 7u);
        EXPECT_EQ(start->request.method, request.method);
        EXPECT_EQ(start->request.url, request.url);
        EXPECT_EQ(start->request.headers, request.headers);
        EXPECT_EQ(start->request.body, request.body);
        EXPECT_EQ(start->request.timeoutSeconds, request.timeoutSeconds);
        EXPECT_EQ(start->request.maxBodyBytes, request.maxBodyBytes);
        EXPECT_TRUE(start->request.carriesSecret);
        ASSERT_EQ(start->proxies.size(), 1);
        EXPECT_EQ(start->proxies[0].origin, kept.origin);
        EXPECT_EQ(start->proxies[0].proxy, kept.proxy);
        EXPECT_EQ(start->proxies[0].keptSeconds, kept.keptSeconds);
        EXPECT_FALSE(HttpHelperProtocol::readDone(payloads[0]));
        EXPECT_FALSE(HttpHelperProtocol::readHello(payloads[0]));

        const auto done = HttpHelperProtocol::readDone(payloads[1]);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->id, 9u);
        EXPECT_EQ(done->response.status, response.status);
        EXPECT_EQ(done->response.error, response.error);
        EXPECT_EQ(done->response.headers, response.headers);
        EXPECT_EQ(done->response.body, response.body);
        EXPECT_EQ(done->response.errorString, response.errorString);
        EXPECT_FALSE(HttpHelperProtocol::isProxyAnswer(payloads[1]));

        ASSERT_TRUE(HttpHelperProtocol::isProxyAnswer(payloads[2]));
        const auto answer = HttpHelperProtocol::readProxyAnswer(payloads[2]);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->origin, kept.origin);
        EXPECT_EQ(answer->proxy, kept.proxy);
        EXPECT_EQ(answer->keptSeconds, kept.keptSeconds);
    }
}

TEST(HttpHelperProtocol, AFrameOverItsCapFailsTheStreamForGood)
{
    HttpHelperProtocol::Frames frames(100);
    const QByteArray small = HttpHelperProtocol::frame(HttpHelperProtocol::Done{1, {}});
    ASSERT_LE(small.size(), 100);
    frames.append(small);
    EXPECT_TRUE(frames.next());
    // Announced 101 bytes: refused before they come.
    frames.append(QByteArray("\x00\x00\x00\x65", 4));
    EXPECT_FALSE(frames.next());
    EXPECT_TRUE(frames.failed());
    frames.append(small);
    EXPECT_FALSE(frames.next());
}

TEST(HttpHelperProtocol, PayloadsOutOfFormAreRefused)
{
    const auto payloadOf = [](const QByteArray &frame) { return frame.mid(4); };
    const QByteArray done = payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Done{3, sampleResponse()}));
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1/"));
    const QByteArray start = payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Start{3, request}));

    HttpResponse badStatus = sampleResponse();
    badStatus.status = 1000;
    HttpResponse badError = sampleResponse();
    badError.error = HttpResponse::Error(99);
    HttpRequest noTime = request;
    noTime.timeoutSeconds = std::numeric_limits<double>::quiet_NaN();
    HttpRequest endless = request;
    endless.timeoutSeconds = std::numeric_limits<double>::infinity();
    HttpRequest aDay = request;
    aDay.timeoutSeconds = HttpHelperProtocol::kMaxTimeoutSeconds;
    const auto proxyOf = [&](double keptSeconds) {
        return payloadOf(
            HttpHelperProtocol::frame(HttpHelperProtocol::ProxyAnswer{"http://a.test:80", "", keptSeconds}));
    };
    const QByteArray hello = payloadOf(HttpHelperProtocol::hello());
    // A header count of four billion right after the status, in a payload of a few bytes.
    QByteArray hugeCount = done.left(1 + 8 + 4) + QByteArray("\xff\xff\xff\xff", 4);

    const struct {
        const char *name;
        QByteArray payload;
        bool isHello;
    } cases[] = {
        {"empty", {}, false},
        {"cut short", done.left(done.size() - 1), false},
        {"a byte beyond", done + 'x', false},
        {"a status past 999", payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Done{3, badStatus})), false},
        {"an unknown error", payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Done{3, badError})), false},
        {"more fields than bytes", hugeCount, false},
        {"a request cut short", start.left(start.size() - 2), false},
        {"no time-out", payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Start{3, noTime})), false},
        {"an endless time-out", payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Start{3, endless})), false},
        {"a time-out of a day", payloadOf(HttpHelperProtocol::frame(HttpHelperProtocol::Start{3, aDay})), false},
        {"a hello", hello, true},
        {"a proxy kept for no time", proxyOf(0), false},
        {"a proxy kept for NaN", proxyOf(std::numeric_limits<double>::quiet_NaN()), false},
        {"a proxy kept past an hour", proxyOf(3601), false},
        {"a proxy answer cut short", proxyOf(5).chopped(1), false},
        {"a hello cut short", hello.chopped(1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(HttpHelperProtocol::readStart(c.payload));
        EXPECT_FALSE(HttpHelperProtocol::readDone(c.payload));
        EXPECT_FALSE(HttpHelperProtocol::readProxyAnswer(c.payload));
        if (!c.isHello)
            EXPECT_NE(HttpHelperProtocol::readHello(c.payload), HttpHelperProtocol::kVersion);
    }
    EXPECT_TRUE(HttpHelperProtocol::readProxyAnswer(proxyOf(5)));
    EXPECT_EQ(HttpHelperProtocol::readHello(payloadOf(HttpHelperProtocol::hello(77))), 77u);
    EXPECT_TRUE(HttpHelperProtocol::readDone(done));
    EXPECT_TRUE(HttpHelperProtocol::readStart(start));
}

namespace helperhttp_tests {
class HelperHttpClient : public ::testing::Test {
protected:
    static constexpr double kIdleSeconds = 20;
    ManualScheduler scheduler;
    FakeHttpServer server;
    std::optional<::HelperHttpClient> client;

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        client.emplace(scheduler,
                       ::HelperHttpClient::Options{QStringLiteral(HALYN_HTTP_HELPER), kIdleSeconds, &scheduler});
    }

    HttpResponse exchange(const HttpRequest &request) { return exchangeOnce(*client, request, kWaitMs); }

    HttpRequest get(const QString &path) const
    {
        HttpRequest request;
        request.url = server.url(path);
        return request;
    }
};

TEST_F(HelperHttpClient, AnExchangeArrivesWholeAndTheServerGetsTheRequestAsGiven)
{
    const QByteArray big = [] {
        QByteArray bytes(3 * 1000 * 1000, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 251);
        return bytes;
    }();
    server.setHandler([&](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        reply.headers = {{"X-Echo-Method", r.method}};
        if (r.target == "/missing") {
            reply.status = 404;
            reply.body = "nope";
        } else if (r.target == "/big") {
            reply.body = big;
        } else {
            reply.body = r.body;
        }
        return reply;
    });
    const struct {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QByteArray answer;
    } cases[] = {
        {"a GET", "GET", "/ok", {}, 200, {}},
        {"a POST of bytes", "POST", "/echo", QByteArray("a\0\xff\r\nb", 6), 200, QByteArray("a\0\xff\r\nb", 6)},
        {"a 404", "GET", "/missing", {}, 404, "nope"},
        {"three megabytes", "GET", "/big", {}, 200, big},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = get(c.path);
        request.method = c.method;
        request.body = c.body;
        request.headers = {{"Authorization", "Bearer t0k"}};
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, HttpResponse::Error::none) << response.errorString.toStdString();
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.header("x-echo-method"), c.method);
        EXPECT_TRUE(response.body == c.answer);
        const FakeHttpServer::Request &seen = server.requests().last();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.header("authorization"), "Bearer t0k");
        EXPECT_TRUE(seen.body == c.body);
    }
}

TEST_F(HelperHttpClient, ExchangesUnderWayTogetherEachGetTheirOwnAnswer)
{
    server.setHandler([](const FakeHttpServer::Request &r) { return FakeHttpServer::Reply{.body = r.target}; });
    constexpr int kCount = 24;
    std::map<int, QByteArray> answers;
    for (int i = 0; i < kCount; ++i)
        client->send(get(QStringLiteral("/n%1").arg(i)), [&answers, i](HttpResponse r) { answers[i] = r.body; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == size_t(kCount); }, kWaitMs));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(answers[i], QByteArray("/n") + QByteArray::number(i));
}

TEST_F(HelperHttpClient, TheHelperEndsOnceIdleAndTheNextRequestStartsAnother)
{
    EXPECT_EQ(client->helperProcessId(), 0); // nothing runs before the first request
    ASSERT_TRUE(exchange(get("/one")).isSuccess());
    const qint64 first = client->helperProcessId();
    ASSERT_NE(first, 0);

    scheduler.advance(kIdleSeconds - 0.1);
    EXPECT_EQ(client->helperProcessId(), first);
    // A request within the idle time keeps the same helper, and restarts the wait.
    ASSERT_TRUE(exchange(get("/two")).isSuccess());
    EXPECT_EQ(client->helperProcessId(), first);
    scheduler.advance(kIdleSeconds - 0.1);
    EXPECT_EQ(client->helperProcessId(), first);

    scheduler.advance(0.1);
    EXPECT_EQ(client->helperProcessId(), 0);
    // Its input closed, it ends by itself, well before the kill that would follow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(first); }, kWaitMs));

    ASSERT_TRUE(exchange(get("/three")).isSuccess());
    EXPECT_NE(client->helperProcessId(), 0);
    EXPECT_NE(client->helperProcessId(), first);
}

TEST_F(HelperHttpClient, AHelperThatDiesFailsWhatItHadAndTheNextRequestStartsAnother)
{
    server.setHandler([](const FakeHttpServer::Request &r) {
        return r.target == "/hang" ? FakeHttpServer::Reply{.hang = true} : FakeHttpServer::Reply{.body = "fine"};
    });
    QSignalSpy received(&server, &FakeHttpServer::requestReceived);
    std::optional<HttpResponse> got;
    client->send(get("/hang"), [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(received.wait(kWaitMs));
    const qint64 pid = client->helperProcessId();
    ASSERT_NE(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kWaitMs));
    EXPECT_EQ(got->error, HttpResponse::Error::helper);
    EXPECT_EQ(got->errorString, ::HelperHttpClient::stoppedText());

    const HttpResponse next = exchange(get("/ok"));
    EXPECT_TRUE(next.isSuccess());
    EXPECT_EQ(next.body, "fine");
}

TEST_F(HelperHttpClient, TheTimeOutHoldsHereWhateverTheHelperDoes)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.hang = true}; });
    QSignalSpy received(&server, &FakeHttpServer::requestReceived);
    HttpRequest request = get("/slow");
    request.timeoutSeconds = 8;
    int calls = 0;
    HttpResponse got;
    client->send(request, [&](HttpResponse r) {
        ++calls;
        got = std::move(r);
    });
    ASSERT_TRUE(received.wait(kWaitMs));
    scheduler.advance(7.9);
    EXPECT_EQ(calls, 0);
    scheduler.advance(0.1);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.error, HttpResponse::Error::timedOut);
    EXPECT_EQ(got.errorString, ::HttpClient::timedOutText());
    const qint64 pid = client->helperProcessId();
    scheduler.advance(kIdleSeconds);
    EXPECT_EQ(client->helperProcessId(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(pid); }, kWaitMs));
    EXPECT_EQ(calls, 1);
}

TEST_F(HelperHttpClient, WhatCannotBeSentFailsAfterSendReturns)
{
    ::HelperHttpClient missing(scheduler, {QStringLiteral("/nonexistent/halyn-http")});
    const HttpResponse unstarted = exchangeOnce(missing, get("/ok"), kWaitMs);
    EXPECT_EQ(unstarted.error, HttpResponse::Error::helper);
    EXPECT_EQ(unstarted.errorString, ::HelperHttpClient::missingText());
    EXPECT_EQ(server.requests().size(), 0);

    HttpRequest huge = get("/upload");
    huge.method = "POST";
    huge.body = QByteArray(HttpHelperProtocol::kMaxRequestBodyBytes + 1, 'x');
    const HttpResponse refused = exchange(huge);
    EXPECT_EQ(refused.error, HttpResponse::Error::network);
    EXPECT_EQ(refused.errorString, ::HelperHttpClient::tooLargeToSendText());
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(HelperHttpClient, AHelperThatAnswersOutOfFormIsEnded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *name;
        const char *answer; // printf's format
    } cases[] = {
        {"a frame over its cap", "\\377\\377\\377\\377"},
        {"a payload that is no answer", "\\000\\000\\000\\003abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = folder.filePath(QStringLiteral("helper-%1").arg(&c - cases));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\nprintf '") + c.answer + "'\nexec cat >/dev/null\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        ::HelperHttpClient odd(scheduler, {program});
        std::optional<HttpResponse> got;
        odd.send(get("/ok"), [&](HttpResponse r) { got = std::move(r); });
        const qint64 pid = odd.helperProcessId();
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kWaitMs));
        EXPECT_EQ(got->errorString, ::HelperHttpClient::stoppedText());
        EXPECT_EQ(odd.helperProcessId(), 0);
        // Killed: it would otherwise read its input until told to end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(pid); }, kWaitMs));
    }
}

TEST_F(HelperHttpClient, ALateAnswerIsReadWithinItsOwnCapAndLeavesTheOthersAlone)
{
    // A stand-in helper that answers the first request with 12 MB, as one would after it timed
    // out here, then the second with a word.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    HttpResponse large;
    large.error = HttpResponse::Error::none;
    large.status = 200;
    large.body = QByteArray(12 * 1000 * 1000, 'x');
    HttpResponse small = large;
    small.body = "ok";
    QFile frames(folder.filePath("answers"));
    ASSERT_TRUE(frames.open(QIODevice::WriteOnly));
    frames.write(HttpHelperProtocol::hello());
    frames.write(HttpHelperProtocol::frame(HttpHelperProtocol::Done{1, large}));
    frames.write(HttpHelperProtocol::frame(HttpHelperProtocol::Done{2, small}));
    frames.close();
    const QString program = folder.filePath("helper");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat '" + frames.fileName().toUtf8() + "'\nexec cat >/dev/null\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ::HelperHttpClient stand(scheduler, {program});
    HttpRequest big = get("/big");
    big.maxBodyBytes = 13 * 1000 * 1000;
    big.timeoutSeconds = 5;
    std::optional<HttpResponse> first, second;
    stand.send(big, [&](HttpResponse r) { first = std::move(r); });
    stand.send(get("/word"), [&](HttpResponse r) { second = std::move(r); });
    scheduler.advance(5); // the first times out here before anything was read
    ASSERT_TRUE(first);
    EXPECT_EQ(first->error, HttpResponse::Error::timedOut);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, kWaitMs));
    EXPECT_EQ(second->error, HttpResponse::Error::none) << second->errorString.toStdString();
    EXPECT_EQ(second->body, "ok");
}

TEST_F(HelperHttpClient, DestroyingTheClientEndsTheHelperAtOnce)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.hang = true}; });
    QSignalSpy received(&server, &FakeHttpServer::requestReceived);
    bool called = false;
    client->send(get("/hang"), [&](HttpResponse) { called = true; });
    ASSERT_TRUE(received.wait(kWaitMs));
    const qint64 pid = client->helperProcessId();
    client.reset();
    EXPECT_FALSE(processExists(pid)); // reaped before the destructor returned
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(HelperHttpClient, AHelperThatLetsARequestsTimeRunOutWithoutAWordIsReplacedForTheNext)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = "fine"}; });
    ASSERT_TRUE(exchange(get("/first")).isSuccess());
    const qint64 stopped = client->helperProcessId();
    ASSERT_EQ(::kill(pid_t(stopped), SIGSTOP), 0);
    HttpRequest request = get("/unheard");
    request.timeoutSeconds = 5;
    std::optional<HttpResponse> late;
    client->send(request, [&](HttpResponse r) { late = std::move(r); });
    scheduler.advance(5);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->error, HttpResponse::Error::timedOut);
    // A helper at work would have said its own time-out by now.
    scheduler.advance(::HelperHttpClient::kWordGraceSeconds);

    const HttpResponse next = exchange(get("/next"));
    EXPECT_TRUE(next.isSuccess()) << next.errorString.toStdString();
    EXPECT_NE(client->helperProcessId(), stopped);
    // Its input closed, the stopped one cannot end by itself: it is killed after the grace.
    scheduler.advance(::HelperHttpClient::kEndGraceSeconds);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(stopped); }, kWaitMs));
}

TEST_F(HelperHttpClient, AHelperFileThatCannotStartIsSaidSoLeaksNothingAndIsNotStartedAtEveryRequest)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString runs = folder.filePath("runs");
    const struct {
        const char *name;
        QByteArray bytes;
        bool counted; // it writes a line for each start
    } cases[] = {
        {"bytes no system runs",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7)
             + QByteArray(200, '\xee'),
         false},
        {"a program that ends before its hello", "#!/bin/sh\necho run >> '" + runs.toUtf8() + "'\nexit 1\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(runs);
        const QString program = executable(folder, QStringLiteral("helper-%1").arg(&c - cases), c.bytes);
        ASSERT_FALSE(program.isEmpty());
        ::HelperHttpClient broken(scheduler, {program, kIdleSeconds, &scheduler});
        ASSERT_EQ(exchangeOnce(broken, get("/ok"), kWaitMs).errorString, ::HelperHttpClient::missingText());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int descriptors = openDescriptors();
        for (int i = 0; i < 20; ++i) {
            const HttpResponse again = exchangeOnce(broken, get("/ok"), kWaitMs);
            EXPECT_EQ(again.errorString, ::HelperHttpClient::missingText());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(openDescriptors(), descriptors);
        if (c.counted)
            EXPECT_EQ(linesIn(runs), 1);

        // Tried again after a while, and failing again leaks nothing either.
        scheduler.advance(::HelperHttpClient::kStartRetrySeconds);
        EXPECT_EQ(exchangeOnce(broken, get("/ok"), kWaitMs).errorString, ::HelperHttpClient::missingText());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(openDescriptors(), descriptors);
        if (c.counted)
            EXPECT_EQ(linesIn(runs), 2);

        // A new file in its place (Halyn reinstalled) is started at once.
        ASSERT_TRUE(QFile::remove(program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HALYN_HTTP_HELPER), program));
        EXPECT_TRUE(exchangeOnce(broken, get("/ok"), kWaitMs).isSuccess());
    }
    EXPECT_EQ(server.requests().size(), 2);
}

// A signal says nothing of the file: a helper killed or crashed before its Hello fails what
// waited on it with words that are true, and the very next request starts another.
TEST_F(HelperHttpClient, AHelperKilledAsItStartsIsNoBrokenInstallAndTheNextRequestStartsAnother)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = "fine"}; });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *signal : {"KILL", "SEGV"}) {
        SCOPED_TRACE(signal);
        const QByteArray runs = folder.filePath(QStringLiteral("runs-%1").arg(signal)).toUtf8();
        // Its first start ends by the signal before a word; the next runs the real helper.
        const QString program =
            executable(folder, QStringLiteral("helper-%1").arg(signal),
                       "#!/bin/sh\nulimit -c 0\necho run >> '" + runs + "'\n[ \"$(wc -l < '" + runs
                           + "')\" -gt 1 ] && exec '" + HALYN_HTTP_HELPER + "'\nkill -" + signal + " $$\n");
        ASSERT_FALSE(program.isEmpty());
        ::HelperHttpClient flaky(scheduler, {program, kIdleSeconds, &scheduler});
        std::vector<HttpResponse> failed;
        for (int i = 0; i < 2; ++i)
            flaky.send(get("/first"), [&](HttpResponse r) { failed.push_back(std::move(r)); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 2; }, kWaitMs));
        for (const HttpResponse &r : failed) {
            EXPECT_EQ(r.error, HttpResponse::Error::helper);
            EXPECT_EQ(r.errorString.toStdString(), ::HelperHttpClient::endedAtStartText().toStdString());
        }
        EXPECT_EQ(flaky.helperProcessId(), 0);

        const HttpResponse next = exchangeOnce(flaky, get("/next"), kWaitMs);
        EXPECT_TRUE(next.isSuccess()) << next.errorString.toStdString();
        EXPECT_EQ(next.body, "fine");
        EXPECT_EQ(linesIn(QString::fromUtf8(runs)), 2);
    }
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(HelperHttpClient, AHelperOfAnotherVersionIsNotUsedAndHalynSaysItNeedsARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile hello(folder.filePath("hello"));
    ASSERT_TRUE(hello.open(QIODevice::WriteOnly));
    hello.write(HttpHelperProtocol::hello(HttpHelperProtocol::kVersion + 1));
    hello.close();
    const QString runs = folder.filePath("runs");
    const QString program = executable(folder, "helper",
                                       "#!/bin/sh\necho run >> '" + runs.toUtf8() + "'\ncat '"
                                           + hello.fileName().toUtf8() + "'\nexec cat >/dev/null\n");
    ::HelperHttpClient newer(scheduler, {program, kIdleSeconds, &scheduler});
    for (int i = 0; i < 3; ++i) {
        const HttpResponse got = exchangeOnce(newer, get("/ok"), kWaitMs);
        EXPECT_EQ(got.errorString, ::HelperHttpClient::updatedText());
        scheduler.advance(::HelperHttpClient::kStartRetrySeconds); // no restart brings it back
    }
    EXPECT_EQ(linesIn(runs), 1);
    EXPECT_EQ(newer.helperProcessId(), 0);

    // The helper, for its part, parts with a program of another version, its own Hello said.
    QProcess helper;
    helper.start(QStringLiteral(HALYN_HTTP_HELPER));
    ASSERT_TRUE(helper.waitForStarted());
    helper.write(HttpHelperProtocol::hello(HttpHelperProtocol::kVersion + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, kWaitMs));
    EXPECT_EQ(helper.exitCode(), 4);
    EXPECT_EQ(helper.readAllStandardOutput(), HttpHelperProtocol::hello());
}

TEST_F(HelperHttpClient, ARequestTheHelpersReaderWouldRefuseFailsAloneBeforeItIsSent)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = "fine"}; });
    const double refused[] = {HttpHelperProtocol::kMaxTimeoutSeconds,   1e9, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 0,   -1};
    std::map<int, HttpResponse> answers;
    int index = 0;
    for (const double seconds : refused) {
        HttpRequest request = get("/refused");
        request.timeoutSeconds = seconds;
        client->send(request, [&answers, i = index++](HttpResponse r) { answers[i] = std::move(r); });
    }
    std::optional<HttpResponse> fine;
    client->send(get("/fine"), [&](HttpResponse r) { fine = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fine.has_value() && answers.size() == std::size(refused); }, kWaitMs));
    EXPECT_TRUE(fine->isSuccess()) << fine->errorString.toStdString();
    for (const auto &[i, answer] : answers) {
        SCOPED_TRACE(refused[i]);
        EXPECT_EQ(answer.errorString, ::HelperHttpClient::notSendableText());
    }
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, "/fine");
}
}
