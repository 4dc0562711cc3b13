/*
 * Translates one sentence twice through one engine, first with a local Apertium process and then
 * over HTTP to a loopback server. A named source language, here English into Spanish, takes the
 * process; the source "Auto" takes the web. The service runs on the real Qt clock, since a process
 * and a socket need the live event loop, and the test waits with qWaitFor until translating()
 * turns false.
 */
#include "OnDeviceTranslation.h"

#include "FakeHttpServer.h"
#include "FakeMouseButtons.h"
#include "FakePackageInstaller.h"
#include "FakeSecretStore.h"
#include "FakeSystemClipboard.h"
#include "HeldRunner.h"
#include "NetworkHttpClient.h"
#include "IntegrationsStore.h"
#include "LLMClient.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "ProcessRunner.h"
#include "TranslationService.h"
#include "UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
// The on-device engine over the real process runner, the real Apertium with its English-Spanish
// pair (scripts/setup.sh installs both), and a loopback web endpoint.
TEST(TranslationIntegration, OnDeviceRunsApertiumAndAutoReachesTheWeb)
{
    // The test fails, not skips, on a machine without Apertium.
    ASSERT_TRUE(OnDeviceTranslation::isAvailable()) << "apertium is not installed (scripts/setup.sh)";

    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // The reply is the same whatever is asked, so the German text below shows which path was taken
    // but not what was sent. The query is checked for that.
    server.setHandler([](const FakeHttpServer::Request &) {
        FakeHttpServer::Reply reply;
        reply.body = R"([[["Die Katze sitzt auf der Matte.","The cat sits on the mat."]],null,"en"])";
        return reply;
    });
    QtScheduler &time = QtScheduler::shared();
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    IntegrationsStore store{defaults, secrets, std::make_shared<HeldRunner>()};
    NetworkHttpClient http{time};
    LLMClient llm{http, store};
    ProcessRunner processes{time};
    FakePackageInstaller packages;
    FakeSystemClipboard clipboard;
    TranslationService service{
        {http, server.url(QStringLiteral("/")), llm, store, processes, packages, clipboard, time}};
    FakeMouseButtons buttons;
    // The view model has a clock of its own that the test never moves, so waiting for the engine
    // doesn't run the panel's timers.
    ManualScheduler panelTime;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}),
        panelTime, buttons};

    OnDeviceTranslation engine(service, &vm);
    engine.setSource(QStringLiteral("The cat sits on the mat."));
    engine.setSourceLang(QStringLiteral("English"));
    engine.setTarget(QStringLiteral("Spanish"));
    engine.translate();
    // The pin is set within translate() itself, before the event loop has run.
    EXPECT_TRUE(vm.pinnedOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.translating(); }, 20000));
    EXPECT_TRUE(engine.result().contains(QStringLiteral("gato")))
        << engine.result().toStdString() << " (is apertium-eng-spa installed? scripts/setup.sh)";
    EXPECT_EQ(engine.engineNote(), QStringLiteral("On-device"));
    // No request so far means the Spanish text came from the process, and the count of one below
    // belongs to the second translation.
    EXPECT_TRUE(server.requests().isEmpty());

    engine.setSourceLang(QStringLiteral("Auto"));
    engine.setTarget(QStringLiteral("German"));
    engine.translate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.translating(); }, 20000));
    EXPECT_EQ(engine.result(), QStringLiteral("Die Katze sitzt auf der Matte."));
    EXPECT_EQ(engine.engineNote(), QStringLiteral("Online"));
    ASSERT_EQ(server.requests().size(), 1);
    const QUrlQuery query(QUrl(QString::fromUtf8(server.requests().first().target)));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("sl")), QStringLiteral("auto"));
    EXPECT_FALSE(vm.pinnedOpen());
}
}
