#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int kWaitMs = 30000; // the probe's start, the desktop's deadline and its exit, under load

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
        ASSERT_TRUE(QDir(home.path()).mkpath("glib-2.0/settings"));
        QFile settings(home.filePath("glib-2.0/settings/keyfile"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[system/proxy]\nmode='auto'\nautoconfig-url='" + pac.url("/proxy.pac").toEncoded() + "'\n");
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
    const QByteArray script = "function FindProxyForURL(url, host) {\n"
                              "  return host == 'halyn-proxied.test' ? 'PROXY 127.0.0.1:"
                              + QByteArray::number(QUrl(proxy.url()).port()) + "' : 'DIRECT';\n}\n";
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
