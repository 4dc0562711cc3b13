#include "DesktopProxy.h"
#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "HelperHttpClient.h"
#include "HttpExchange.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

namespace {
constexpr int kWaitMs = 30000; // the probe's start, the desktop's deadline and its exit, under load

// GNOME's settings in "Automatic" mode with the script at `pac`, in a key file under `home`.
bool writeAutomaticProxy(const QTemporaryDir &home, const QUrl &pac)
{
    QFile settings(home.filePath("glib-2.0/settings/keyfile"));
    return QDir(home.path()).mkpath("glib-2.0/settings") && settings.open(QIODevice::WriteOnly)
           && settings.write("[system/proxy]\nmode='auto'\nautoconfig-url='" + pac.toEncoded() + "'\n") > 0;
}

// A script that sends halyn-proxied.test through `proxy`, everything else straight.
QByteArray scriptThrough(const FakeHttpProxy &proxy)
{
    return "function FindProxyForURL(url, host) {\n"
           "  return host == 'halyn-proxied.test' ? 'PROXY 127.0.0.1:"
           + QByteArray::number(QUrl(proxy.url()).port()) + "' : 'DIRECT';\n}\n";
}

// GNOME's proxy settings in "Automatic" mode with a PAC file on a local server, read by the
// program's client in a process of its own (halyn-proxy-probe) through libproxy, as on a GNOME
// desktop: the settings in a key file (GSettings' keyfile back end) and no proxy variables.
class DesktopProxyOnGnome : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir home;
    FakeHttpServer pac;
    FakeHttpServer server;
    FakeHttpProxy proxy;
    QProcess probe;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(pac.start());
        ASSERT_TRUE(server.start());
        server.setHandler([](const FakeHttpServer::Request &r) { return FakeHttpServer::Reply{.body = r.target}; });
        ASSERT_TRUE(proxy.start());
        proxy.forwardPlainTo(server.port());
        ASSERT_TRUE(writeAutomaticProxy(home, pac.url("/proxy.pac")));
    }

    void TearDown() override
    {
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished();
        }
    }

    // Runs the probe on `urls` until it exits by itself: its lines, or a failure.
    QStringList run(const QStringList &urls)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
            environment.remove(name);
            environment.remove(QString::fromLatin1(name).toUpper());
        }
        environment.insert("GSETTINGS_BACKEND", "keyfile");
        environment.insert("XDG_CONFIG_HOME", home.path());
        environment.insert("DESKTOP_SESSION", "gnome");
        probe.setProcessEnvironment(environment);
        const bool throughHelper = GetParam();
        probe.start(HALYN_PROXY_PROBE, throughHelper ? QStringList{QStringLiteral("--helper")} + urls : urls);
        if (!probe.waitForStarted()) {
            ADD_FAILURE() << "halyn-proxy-probe did not start";
            return {};
        }
        // The servers answer on this loop, so it runs while the probe does.
        const bool ended = QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, kWaitMs);
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_TRUE(ended) << "still running; it printed:\n" << out.toStdString();
        if (ended) {
            EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "crashed on its way out";
            EXPECT_EQ(probe.exitCode(), 0);
        }
        QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        if (throughHelper && ended) {
            // The helper, stuck or not, ends with the probe's quit.
            const QString last = lines.isEmpty() ? QString() : lines.takeLast();
            const qint64 helper = last.startsWith(u"helper ") ? last.mid(7).toLongLong() : 0;
            EXPECT_GT(helper, 0) << "no helper named; it printed:\n" << out.toStdString();
            if (helper > 0)
                EXPECT_TRUE(QTest::qWaitFor([&] { return gone(helper); }, kWaitMs)) << "the helper outlived the probe";
        }
        return lines;
    }

    // Ended: no such process, or one nobody has reaped yet.
    static bool gone(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && line.mid(end + 2, 1) == "Z";
    }
};
}

TEST_P(DesktopProxyOnGnome, AScriptServerThatNeverAnswersFailsOnlyTheRequestsThatNeedItAndQuittingDoesNotWait)
{
    // The script's server takes the connection and says nothing, as a hung intranet server does.
    pac.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.hang = true}; });
    const QString far = QStringLiteral("http://halyn-proxied.test/far");
    const QString near = server.url("/near").toString();
    const QStringList lines = run({far, near});
    EXPECT_TRUE(lines.contains(near + " 200 ")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(
        far + " 0 The desktop's proxy settings could not be read in time (automatic proxy configuration)."))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(pac.requests().size(), 1) << "libproxy never asked for the script";
    EXPECT_TRUE(proxy.seen().isEmpty());
}

TEST_P(DesktopProxyOnGnome, TheScriptsProxyCarriesTheRequestAndQuittingAfterwardsIsClean)
{
    const QByteArray script = scriptThrough(proxy);
    pac.setHandler([script](const FakeHttpServer::Request &) {
        return FakeHttpServer::Reply{
            .headers = {{"Content-Type", "application/x-ns-proxy-autoconfig"}},
            .body = script,
        };
    });
    const QString far = QStringLiteral("http://halyn-proxied.test/far");
    const QStringList lines = run({far});
    EXPECT_EQ(lines, QStringList{far + " 200 "});
    ASSERT_EQ(proxy.seen().size(), 1);
    EXPECT_EQ(proxy.seen()[0].target, far.toLatin1());
}

INSTANTIATE_TEST_SUITE_P(Clients, DesktopProxyOnGnome, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "ThroughTheWebHelper" : "InProcess";
                         });

// The program's own environment for a while: the web helper it starts takes it.
class ProgramEnvironment {
public:
    void set(const char *name, const QByteArray &value)
    {
        keep(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        keep(name);
        qunsetenv(name);
    }
    ~ProgramEnvironment()
    {
        for (const auto &[name, value] : m_before) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

private:
    void keep(const char *name)
    {
        if (!m_before.contains(name))
            m_before[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> m_before;
};

// A script server that answers only once the first request has given up waiting for it: that
// request fails, but the answer that came late is good for its whole minute, whatever the
// helper's life: 30 s later, its helper long retired for being idle, the next helper is handed
// it and the request goes through the script's proxy at once.
TEST(DesktopProxyAnswers, AnAnswerOutlivesTheHelperThatLearntIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    FakeHttpServer pac, server;
    FakeHttpProxy proxy;
    ASSERT_TRUE(pac.start() && server.start() && proxy.start());
    server.setHandler([](const FakeHttpServer::Request &r) { return FakeHttpServer::Reply{.body = r.target}; });
    proxy.forwardPlainTo(server.port());
    pac.setHandler([script = scriptThrough(proxy)](const FakeHttpServer::Request &) {
        return FakeHttpServer::Reply{
            .headers = {{"Content-Type", "application/x-ns-proxy-autoconfig"}}, .body = script, .held = true};
    });
    ASSERT_TRUE(writeAutomaticProxy(home, pac.url("/proxy.pac")));
    ProgramEnvironment environment;
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
        environment.unset(name);
        environment.unset(QByteArray(name).toUpper().constData());
    }
    environment.set("GSETTINGS_BACKEND", "keyfile");
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    environment.set("DESKTOP_SESSION", "gnome");

    ManualScheduler time;
    constexpr double kIdleSeconds = 20;
    HelperHttpClient client(time, {QStringLiteral(HALYN_HTTP_HELPER), kIdleSeconds, &time});
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://halyn-proxied.test/first"));
    request.timeoutSeconds = 15;
    const HttpResponse first = exchangeOnce(client, request, kWaitMs);
    EXPECT_EQ(first.errorString, DesktopProxyAnswers::deadlineText());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pac.requests().isEmpty(); }, kWaitMs)) << "the script was never asked";
    pac.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client.keptProxyOrigins() == QStringList{"http://halyn-proxied.test:80"}; }, kWaitMs));
    EXPECT_TRUE(proxy.seen().isEmpty());

    const qint64 learnt = client.helperProcessId();
    time.advance(kIdleSeconds);
    EXPECT_EQ(client.helperProcessId(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(learnt)); }, kWaitMs));
    time.advance(30 - kIdleSeconds);

    request.url = QUrl(QStringLiteral("http://halyn-proxied.test/second"));
    const HttpResponse second = exchangeOnce(client, request, kWaitMs);
    EXPECT_TRUE(second.isSuccess()) << second.errorString.toStdString();
    EXPECT_TRUE(second.body.endsWith("/second")) << second.body.toStdString();
    EXPECT_NE(client.helperProcessId(), learnt);
    EXPECT_EQ(pac.requests().size(), 1) << "the script was asked again";
    ASSERT_EQ(proxy.seen().size(), 1);

    // A minute after it came, it is no longer handed over.
    time.advance(30);
    EXPECT_TRUE(client.keptProxyOrigins().isEmpty());
}
