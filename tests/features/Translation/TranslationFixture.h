/*
 * Wires the translation service to fakes, so a test decides when a web request is answered and
 * with what. Members are built from top to bottom and later ones take references to earlier ones,
 * so the order of the declarations matters. A test sends a request through the service, reads its
 * parameters with query(), and settles it with answerWeb() or failWeb() under the same index.
 */
#pragma once

#include "FakeHttpClient.h"
#include "FakeMouseButtons.h"
#include "FakePackageInstaller.h"
#include "FakeProcessRunner.h"
#include "FakeSecretStore.h"
#include "FakeSystemClipboard.h"
#include "HeldRunner.h"
#include "IntegrationsStore.h"
#include "LLMClient.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "TranslationService.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrlQuery>

// The translation service over fakes: the web, the user's model (a key is set), Apertium's
// processes, the package installer and the clipboard, on the manual scheduler.
struct TranslationFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    FakeHttpClient http;
    LLMClient llm{http, store};
    FakeSystemClipboard clipboard;
    ManualScheduler time;
    FakeProcessRunner processes;
    FakePackageInstaller packages;
    TranslationService service{
        {http, QUrl(QStringLiteral("https://translate.example")), llm, store, processes, packages, clipboard, time}};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};

    TranslationFixture()
    {
        // The key must be in the fake store before loadSecrets() runs, and finishNext() then
        // completes the work held by the runner.
        secrets.items.insert(QStringLiteral("llmKey"), "sk-test");
        store.loadSecrets();
        runner->finishNext();
    }
    // A web answer of one segment.
    static HttpResponse web(const QString &text)
    {
        // web("Hallo") has the body [[["Hallo","src"]]], the translation first and the source text
        // second.
        return FakeHttpClient::response(200,
                                        QJsonDocument(QJsonArray{QJsonArray{QJsonArray{text, QStringLiteral("src")}}})
                                            .toJson(QJsonDocument::Compact));
    }
    void answerWeb(int index, const QString &text)
    {
        // The event loop runs after the reply, so queued results have landed when the caller
        // checks them.
        http.reply(index, web(text));
        QCoreApplication::processEvents();
    }
    void failWeb(int index)
    {
        http.reply(index, FakeHttpClient::failure(HttpResponse::Error::network));
        QCoreApplication::processEvents();
    }
    QUrlQuery query(int index) const { return QUrlQuery(http.sent().at(index).request.url); }
};
