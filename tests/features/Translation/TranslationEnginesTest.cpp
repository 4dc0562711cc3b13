/*
 * Runs the web, own-model and on-device engines against fakes, so that the test decides when each
 * request is answered, in which order, and whether it fails. A web or model request is answered by
 * its index among those sent, an apertium run by its command or call index. The on-device engine
 * needs the list of modes before it can run a pair, may offer a missing package, and turns to the
 * web when it cannot answer itself. The last tests cover the choice of engine and the rule that
 * ties a result to its target.
 */
#include "CloudTranslation.h"
#include "HelperHttpClient.h"
#include "LLMTranslation.h"
#include "OnDeviceTranslation.h"
#include "TranslateScaffold.h"
#include "TranslationFixture.h"
#include "TranslationModule.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
using Outcome = PackageInstaller::Outcome;

TEST(CloudTranslation, IgnoresNothingToDoAndSendsTheCodes)
{
    TranslationFixture f;
    CloudTranslation engine(f.service.cloud);
    EXPECT_EQ(engine.engineNote(), QStringLiteral("Online"));
    EXPECT_TRUE(engine.autoTranslate());
    // Two calls with nothing to do: this one has no text, the next goes from French to French.
    // Neither may reach the client or leave the busy state on.
    engine.translate();
    engine.setSource(QStringLiteral("Bonjour"));
    engine.setSourceLang(QStringLiteral("French"));
    engine.setTarget(QStringLiteral("French"));
    engine.translate();
    EXPECT_TRUE(f.http.sent().isEmpty());
    EXPECT_FALSE(engine.translating());

    // Two spaces are text to the engine, which turns away only an empty one. Waiting for something
    // other than blanks is the scaffold's part, and only while typing.
    engine.setSource(QStringLiteral("  "));
    engine.setSourceLang(QStringLiteral("Hebrew"));
    engine.translate();
    ASSERT_EQ(f.http.sent().size(), 1);
    EXPECT_EQ(f.query(0).queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("  ")) << "sent untrimmed";
    // Hebrew goes out as iw, its older language code; a plain table of current codes would give
    // he.
    EXPECT_EQ(f.query(0).queryItemValue("sl", QUrl::FullyDecoded), QStringLiteral("iw"));
    EXPECT_EQ(f.query(0).queryItemValue("tl", QUrl::FullyDecoded), QStringLiteral("fr"));
    engine.setSourceLang(QStringLiteral("Auto"));
    // The request before this one is still unanswered, and this one is sent all the same, as index
    // 1.
    engine.translate();
    EXPECT_EQ(f.query(1).queryItemValue("sl", QUrl::FullyDecoded), QStringLiteral("auto"));
}

TEST(CloudTranslation, OutcomesAndOverlap)
{
    TranslationFixture f;
    CloudTranslation engine(f.service.cloud);
    // Requests are numbered from 0 in the order sent, and the numbers run on through the test: 0
    // succeeds, 1 fails, 2 is too large, 3 and 4 overlap, 5 is dropped. A request added in between
    // moves all the later ones.
    engine.setSource(QStringLiteral("Hello"));
    engine.translate();
    EXPECT_TRUE(engine.translating());
    f.answerWeb(0, QStringLiteral("Hallo"));
    EXPECT_EQ(engine.result(), QStringLiteral("Hallo"));
    EXPECT_FALSE(engine.translating());

    engine.translate();
    f.failWeb(1);
    EXPECT_EQ(engine.errorText(),
              QStringLiteral("Couldn't translate right now — check your connection and try again. To "
                             "translate without one, install the apertium package; then choose "
                             "On-device in Settings → Integrations."));
    EXPECT_EQ(engine.result(), QStringLiteral("Hallo")) << "the old result stays behind the error";

    // An answer too large to read is said as such, in the client's words (as Quick AI says it).
    HttpResponse tooLarge = FakeHttpClient::failure(HttpResponse::Error::tooLarge);
    tooLarge.errorString = QStringLiteral("The answer is larger than 262 kB; it was not read.");
    engine.translate();
    f.http.reply(2, tooLarge);
    // The reply was given straight to the fake client, so the events are run here before the
    // engine is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.errorText(), tooLarge.errorString);
    EXPECT_FALSE(engine.translating());

    // Two requests: only the newest decides, and the busy state lasts until it ends.
    engine.setSource(QStringLiteral("one"));
    // A new request takes the old error away when it starts, not when it is answered.
    engine.translate();
    EXPECT_TRUE(engine.errorText().isEmpty());
    engine.setSource(QStringLiteral("two"));
    engine.translate();
    // The answers come in reverse. Index 4, for "two", is the newest and ends the busy state
    // although 3 is still open; 3, for "one", then arrives late and must not replace "zwei".
    f.answerWeb(4, QStringLiteral("zwei"));
    EXPECT_FALSE(engine.translating());
    f.answerWeb(3, QStringLiteral("eins"));
    EXPECT_EQ(engine.result(), QStringLiteral("zwei"));

    engine.translate();
    // The busy state ends here without waiting for request 5, whose answer is then ignored. The
    // engine also refuses later calls, so the count stays at 6, for indexes 0 to 5.
    engine.disappear();
    EXPECT_FALSE(engine.translating());
    f.answerWeb(5, QStringLiteral("late"));
    EXPECT_EQ(engine.result(), QStringLiteral("zwei"));
    engine.translate();
    EXPECT_EQ(f.http.sent().size(), 6) << "nothing is sent for a gone view";
}

// The connection is blamed only for what may be its fault; what Halyn's web helper said (it
// needs a restart, a reinstall, or stopped) is shown as it said it, as Quick AI shows it.
TEST(CloudTranslation, AFailureIsSaidInTheWordsOfWhoseItIs)
{
    // The wording for a computer without Apertium, which is the one the engine below is expected
    // to use.
    const QString connection = CloudTranslation::failureText(false);
    const auto failed = [](HttpResponse::Error error, const QString &text) {
        HttpResponse response = FakeHttpClient::failure(error);
        response.errorString = text;
        return response;
    };
    // The rows fall into two groups. Unreachable, timed out, redirect refused and the 500 answer
    // lose their own text to the connection wording; too large and the helper's errors keep
    // theirs. A new kind of error has to be put in one of the groups.
    const struct {
        const char *name;
        HttpResponse response;
        QString shown;
    } cases[] = {
        {"unreachable", failed(HttpResponse::Error::network, QStringLiteral("The server could not be reached.")),
         connection},
        {"timed out", failed(HttpResponse::Error::timedOut, ::HttpClient::timedOutText()), connection},
        {"a server error", FakeHttpClient::response(500, "busy"), connection},
        {"a redirect refused", failed(HttpResponse::Error::redirectRefused, ::HttpClient::redirectRefusedText()),
         connection},
        {"too large", failed(HttpResponse::Error::tooLarge, QStringLiteral("The answer is larger than 262 kB.")),
         QStringLiteral("The answer is larger than 262 kB.")},
        {"the helper needs a reinstall", failed(HttpResponse::Error::helper, HelperHttpClient::missingText()),
         HelperHttpClient::missingText()},
        {"the helper needs a restart", failed(HttpResponse::Error::helper, HelperHttpClient::updatedText()),
         HelperHttpClient::updatedText()},
        {"the helper stopped", failed(HttpResponse::Error::helper, HelperHttpClient::stoppedText()),
         HelperHttpClient::stoppedText()},
        {"the helper was killed as it started",
         failed(HttpResponse::Error::helper, HelperHttpClient::endedAtStartText()),
         HelperHttpClient::endedAtStartText()},
    };
    TranslationFixture f;
    CloudTranslation engine(f.service.cloud);
    engine.setSource(QStringLiteral("Hello"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        engine.translate();
        // Each round sends one request, so the newest has the index size - 1. One engine serves
        // all the rows, so each round also starts with the error of the one before.
        f.http.reply(int(f.http.sent().size()) - 1, c.response);
        QCoreApplication::processEvents();
        EXPECT_EQ(engine.errorText().toStdString(), c.shown.toStdString());
        EXPECT_FALSE(engine.translating());
    }
}

TEST(LLMTranslation, PromptAndErrors)
{
    // "Auto" is not a language name a model could use, so the prompt says "the detected language"
    // in its place.
    EXPECT_EQ(LLMTranslation::prompt(QStringLiteral("Auto"), QStringLiteral("German")),
              QStringLiteral("You are a translation engine. Translate the user's text from the detected language into "
                             "German. Output only the translation, no notes."));
    EXPECT_EQ(LLMTranslation::prompt(QStringLiteral("English"), QStringLiteral("German")),
              QStringLiteral("You are a translation engine. Translate the user's text from English into German. "
                             "Output only the translation, no notes."));

    TranslationFixture f;
    LLMTranslation engine(f.llm);
    EXPECT_EQ(engine.engineNote(), QStringLiteral("Your model"));
    EXPECT_FALSE(engine.autoTranslate());
    // The spaces around the text test both directions: " Hello " is sent as typed, while the
    // answer " Hallo " is trimmed to "Hallo".
    engine.setSource(QStringLiteral(" Hello "));
    engine.translate();
    ASSERT_EQ(f.http.sent().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(f.http.sent().first().request.body).object();
    // The instruction is message 0 and the text is message 1, alone and unchanged. The languages
    // stand only in the instruction.
    const QJsonArray messages = body.value("messages").toArray();
    EXPECT_EQ(messages.at(0).toObject().value("content").toString(),
              LLMTranslation::prompt(QStringLiteral("Auto"), QStringLiteral("German")));
    EXPECT_EQ(messages.at(1).toObject().value("content").toString(), QStringLiteral(" Hello "));
    f.http.reply(
        0, FakeHttpClient::response(200, R"({"choices":[{"message":{"role":"assistant","content":" Hallo "}}]})"));
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.result(), QStringLiteral("Hallo"));

    // A failed answer is quoted after its status code, but only its first 120 characters: of the
    // 300 sent here, 180 are cut. The earlier result is kept behind the error.
    const QByteArray longBody(300, 'x');
    engine.translate();
    f.http.reply(1, FakeHttpClient::response(401, longBody));
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.errorText(), QStringLiteral("Request failed (401). ") + QString(120, u'x'));
    EXPECT_EQ(engine.result(), QStringLiteral("Hallo"));
    EXPECT_FALSE(engine.translating());
}

// Offline on the web engine, the failure points at what translates without a connection: the
// on-device engine where Apertium is here to choose, else the package that brings it.
TEST(CloudTranslation, AFailureOfflinePointsAtTheOnDeviceEngine)
{
    const std::pair<bool, QString> cases[] = {
        {true, QStringLiteral("Couldn't translate right now — check your connection and try again. Without one, "
                              "choose On-device in Settings → Integrations: Apertium translates on this computer.")},
        {false, QStringLiteral("Couldn't translate right now — check your connection and try again. To translate "
                               "without one, install the apertium package; then choose On-device in Settings → "
                               "Integrations.")},
    };
    for (const auto &[apertium, text] : cases) {
        TranslationFixture f;
        // Whether Apertium is here changes the wording but not the engine. The module has to stand
        // on the web in both rows, or the text checked below would come from another engine.
        f.service.onDeviceAvailable = [apertium] { return apertium; };
        TranslationModule module;
        module.setService(&f.service);
        ASSERT_EQ(module.kind(), TranslationEngineChoice::Kind::Cloud) << "the web is the engine chosen";
        module.engine()->setSource(QStringLiteral("Hello"));
        module.engine()->translate();
        f.failWeb(0);
        EXPECT_EQ(module.engine()->errorText(), text) << apertium;
    }
}

// The on-device engine with Apertium's calls answered by the test.
struct OnDevice : TranslationFixture {
    // What listModes() answers with. A name is source-target in three-letter codes, and spa-eng_US
    // is a variant of spa-eng. The engine sees a change made here only when another listing is
    // answered.
    QStringList modes = {QStringLiteral("eng-spa"), QStringLiteral("spa-eng"), QStringLiteral("spa-eng_US")};
    // The engine is given the service and the view model of the base struct. As a member of the
    // derived struct it is destroyed before them.
    std::unique_ptr<OnDeviceTranslation> engine;

    // Building the engine starts a listing of the modes at once. With answerModes false that
    // listing stays pending, which is how a test makes a request wait for it.
    void make(bool answerModes = true)
    {
        engine = std::make_unique<OnDeviceTranslation>(service, &vm);
        if (answerModes)
            listModes();
    }
    // Answers the newest pending listing, one mode on a line. The test fails if none is pending,
    // so a call in the middle of a test also proves that the engine asked for the modes again.
    void listModes() { finishLast(QStringList{"apertium", "-l"}, modes.join(u'\n') + u'\n'); }
    // Finishes the newest pending call with these program and arguments.
    void finishLast(const QStringList &command, std::optional<QString> output)
    {
        // The search goes from the end because the same command can be pending twice, when a newer
        // request has the same pair. The signed index lets the loop end at -1, also when there are
        // no calls.
        for (qsizetype i = processes.calls().size() - 1; i >= 0; --i) {
            const auto &call = processes.calls().at(i);
            if (!call.finished && QStringList{call.program} + call.arguments == command) {
                // An output without a value stands for a failed run. It is moved, which is fine
                // because the function returns right after.
                processes.finish(int(i), std::move(output));
                return;
            }
        }
        // This marks the test as failed but does not stop it, so later checks may fail as a result
        // of the missing call.
        ADD_FAILURE() << "no pending " << command.join(u' ').toStdString();
    }
    // Only translation runs, finished or not, in the order they were started; the listings are
    // left out. value(0) gives an empty string for a call without arguments, where at(0) would be
    // out of range.
    QList<FakeProcessRunner::Call> runs() const
    {
        QList<FakeProcessRunner::Call> out;
        for (const auto &call : processes.calls())
            if (call.arguments.value(0) == QStringLiteral("-u"))
                out << call;
        return out;
    }
    // No scaffold listens here, so the three writes start nothing and the last line makes the one
    // request.
    void ask(const QString &text, const QString &from, const QString &to)
    {
        engine->setSource(text);
        engine->setSourceLang(from);
        engine->setTarget(to);
        engine->translate();
    }
};

TEST(OnDeviceTranslation, StartsEmptyAndIgnoresNothingToDo)
{
    OnDevice d;
    d.make();
    EXPECT_EQ(d.engine->engineNote(), QStringLiteral("On-device"));
    EXPECT_EQ(d.engine->sourceLang(), QStringLiteral("Auto"));
    EXPECT_EQ(d.engine->target(), QStringLiteral("German"));
    // First no text, then German to German. The refusal has to come before any effect: no busy
    // state, no pinned panel, no apertium run and no turn to the web.
    d.engine->translate();
    d.ask(QStringLiteral("Hola"), QStringLiteral("German"), QStringLiteral("German"));
    EXPECT_FALSE(d.engine->translating());
    EXPECT_FALSE(d.vm.pinnedOpen());
    EXPECT_TRUE(d.runs().isEmpty());
    EXPECT_TRUE(d.http.sent().isEmpty());
}

TEST(OnDeviceTranslation, Outcomes)
{
    struct Case {
        QString from;
        std::optional<QString> device; // what apertium prints; nothing: it fails
        std::optional<QString> web; // what the web says; nothing: it fails
        QString result;
        // The note names who gave the answer, so it turns to "Online" when the web stepped in.
        // When both fail it stays at "On-device", beside the result kept from before.
        QString note;
        QString error;
    };
    const QString failure =
        QStringLiteral("Apertium couldn't translate this, and the online translator couldn't be reached.");
    const QList<Case> cases = {
        {"English", QStringLiteral("El gato"), std::nullopt, "El gato", "On-device", {}},
        {"English", std::nullopt, QStringLiteral("El gato (web)"), "El gato (web)", "Online", {}},
        {"English", std::nullopt, std::nullopt, "previous", "On-device", failure},
        // "Auto" cannot be prepared: the web answers.
        {"Auto", std::nullopt, QStringLiteral("El gato (web)"), "El gato (web)", "Online", {}},
    };
    for (const Case &c : cases) {
        OnDevice d;
        d.make();
        d.engine->setSource(QStringLiteral("x"));
        d.engine->setTarget(QStringLiteral("Spanish"));
        // An earlier result, kept behind an error.
        d.engine->setSourceLang(QStringLiteral("English"));
        d.engine->translate();
        d.finishLast({"apertium", "-u", "eng-spa"}, QStringLiteral("previous"));

        d.ask(QStringLiteral("The cat"), c.from, QStringLiteral("Spanish"));
        EXPECT_TRUE(d.engine->translating());
        EXPECT_TRUE(d.vm.pinnedOpen());
        if (c.from != QStringLiteral("Auto")) {
            // The run that produced "previous" is still in the list, so this request's run is the
            // second. Auto adds none: without a source language there is no mode to name, and the
            // request goes to the web directly.
            ASSERT_EQ(d.runs().size(), 2);
            // The text goes in on standard input and not as an argument, so a text such as "-l"
            // cannot be taken for an option.
            EXPECT_EQ(d.runs().last().options.standardInput, QByteArray("The cat"));
            EXPECT_EQ(d.runs().last().timeoutSeconds, 30);
            d.finishLast({"apertium", "-u", "eng-spa"}, c.device);
        } else {
            EXPECT_EQ(d.runs().size(), 1);
        }
        // A failed run, or none at all for Auto, leads to one web request for the same text. The
        // two ways name languages differently: eng-spa for Apertium, en and es for the web.
        if (!c.device) {
            ASSERT_EQ(d.http.sent().size(), 1);
            EXPECT_EQ(d.query(0).queryItemValue("sl", QUrl::FullyDecoded),
                      c.from == "Auto" ? QStringLiteral("auto") : QStringLiteral("en"));
            EXPECT_EQ(d.query(0).queryItemValue("tl", QUrl::FullyDecoded), QStringLiteral("es"));
            if (c.web)
                d.answerWeb(0, *c.web);
            else
                d.failWeb(0);
        }
        EXPECT_EQ(d.engine->result(), c.result) << c.result.toStdString();
        EXPECT_EQ(d.engine->engineNote(), c.note) << c.result.toStdString();
        EXPECT_EQ(d.engine->errorText(), c.error);
        EXPECT_FALSE(d.engine->translating());
        // The panel is held open just as long as the request runs, over the fallback too, and is
        // let go on success and on failure alike.
        EXPECT_FALSE(d.vm.pinnedOpen());
    }
}

TEST(OnDeviceTranslation, ThePairKeepsItsModeAndANewPairResolvesAgain)
{
    OnDevice d;
    d.make();
    d.ask(QStringLiteral("one"), QStringLiteral("English"), QStringLiteral("Spanish"));
    d.finishLast({"apertium", "-u", "eng-spa"}, QStringLiteral("uno"));
    // The engine still holds the list read in make(), with both spa-eng and spa-eng_US in it; this
    // change would reach it only through another listing. The run for the reversed pair is
    // therefore spa-eng.
    d.modes = {QStringLiteral("spa-eng_US")};
    d.ask(QStringLiteral("dos"), QStringLiteral("Spanish"), QStringLiteral("English"));
    // A plain mode wins over a variant; a variant stands in for a missing plain one.
    d.finishLast({"apertium", "-u", "spa-eng"}, QStringLiteral("two"));
    EXPECT_EQ(d.engine->result(), QStringLiteral("two"));
    // The same pair again with another text: the mode stays, and the text has to be the new one.
    d.ask(QStringLiteral("tres"), QStringLiteral("Spanish"), QStringLiteral("English"));
    EXPECT_EQ(d.runs().last().arguments, (QStringList{"-u", "spa-eng"}));
    EXPECT_EQ(d.runs().last().options.standardInput, QByteArray("tres")) << "every run reads the text anew";
}

TEST(OnDeviceTranslation, OnlyTheNewestRequestDecides)
{
    OnDevice d;
    d.make();
    d.ask(QStringLiteral("first"), QStringLiteral("English"), QStringLiteral("Spanish"));
    d.ask(QStringLiteral("second"), QStringLiteral("English"), QStringLiteral("Spanish"));
    ASSERT_EQ(d.runs().size(), 2);
    // The superseded run fails late: no fallback for it, and the busy state stays.
    d.processes.finish(1, std::nullopt);
    EXPECT_TRUE(d.http.sent().isEmpty());
    EXPECT_TRUE(d.engine->translating());
    EXPECT_TRUE(d.vm.pinnedOpen());
    // Only the second run is pending now. Its end is what clears the busy state and the pin.
    d.finishLast({"apertium", "-u", "eng-spa"}, QStringLiteral("segundo"));
    EXPECT_EQ(d.engine->result(), QStringLiteral("segundo"));
    EXPECT_FALSE(d.engine->translating());
    EXPECT_FALSE(d.vm.pinnedOpen());
}

TEST(OnDeviceTranslation, ARequestWaitsForTheModes)
{
    OnDevice d;
    d.make(false);
    d.ask(QStringLiteral("Hello"), QStringLiteral("English"), QStringLiteral("Spanish"));
    EXPECT_TRUE(d.runs().isEmpty());
    // The answered listing starts the waiting request by itself; the test does not call
    // translate() again.
    d.listModes();
    ASSERT_EQ(d.runs().size(), 1);
    EXPECT_EQ(d.runs().first().arguments, (QStringList{"-u", "eng-spa"}));
}

TEST(OnDeviceTranslation, DisappearingClearsBusyAndPinAndDropsLateWork)
{
    OnDevice d;
    d.make();
    d.ask(QStringLiteral("Hello"), QStringLiteral("English"), QStringLiteral("Spanish"));
    ASSERT_TRUE(d.vm.pinnedOpen());
    d.engine->disappear();
    EXPECT_FALSE(d.engine->translating());
    EXPECT_FALSE(d.vm.pinnedOpen());
    // Failure is chosen because it is what normally sends a request to the web. After disappear()
    // it must lead nowhere.
    d.finishLast({"apertium", "-u", "eng-spa"}, std::nullopt);
    EXPECT_TRUE(d.http.sent().isEmpty()) << "no fallback for a gone view";
    EXPECT_FALSE(d.vm.pinnedOpen());
    // A call on an engine whose view has gone is ignored whole: the one run counted below is the
    // one from before.
    d.engine->translate();
    EXPECT_FALSE(d.vm.pinnedOpen()) << "no pin after the view went";
    EXPECT_EQ(d.runs().size(), 1);
}

TEST(OnDeviceTranslation, AMissingPairIsOfferedOnceWhileTheRequestWaits)
{
    OnDevice d;
    d.make();
    d.ask(QStringLiteral("Bonjour"), QStringLiteral("French"), QStringLiteral("Spanish"));
    // No known mode goes from French to Spanish, so the engine reads the modes again before it
    // offers anything; the pair may have been installed since. This answers that second listing,
    // still without the pair.
    d.listModes();
    EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::Offered);
    // Package names use two-letter codes, fr-es, while the modes they bring use three letters,
    // fra-spa.
    EXPECT_EQ(d.engine->offerPackage(), QStringLiteral("apertium-fr-es"));
    // Here the busy state and the pin part ways: the request counts as running while it waits for
    // an answer to the offer, but the panel may close.
    EXPECT_TRUE(d.engine->translating());
    EXPECT_FALSE(d.vm.pinnedOpen()) << "an unanswered offer holds the panel no longer than any card";
    EXPECT_TRUE(d.http.sent().isEmpty()) << "the request waits";

    // Declining does not drop the request. It goes on to the web, and now that it really runs the
    // panel is pinned.
    d.engine->declineOffer();
    EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::None);
    ASSERT_EQ(d.http.sent().size(), 1);
    EXPECT_TRUE(d.vm.pinnedOpen()) << "the resumed request holds it while it runs";
    d.answerWeb(0, QStringLiteral("Hola"));
    EXPECT_EQ(d.engine->engineNote(), QStringLiteral("Online"));
    EXPECT_FALSE(d.vm.pinnedOpen());

    // The refusal is remembered. The same pair is looked up once more in a new listing, and then
    // the web is asked without a card.
    d.ask(QStringLiteral("Salut"), QStringLiteral("French"), QStringLiteral("Spanish"));
    d.listModes();
    EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::None) << "not asked again";
    EXPECT_EQ(d.http.sent().size(), 2);
    // No package has Japanese: straight to the web once the modes were read again.
    d.ask(QStringLiteral("Salut"), QStringLiteral("French"), QStringLiteral("Japanese"));
    d.listModes();
    EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::None);
    EXPECT_EQ(d.http.sent().size(), 3);
}

TEST(OnDeviceTranslation, AnOfferLeftUnansweredHoldsNothingAndGoesWithTheView)
{
    OnDevice d;
    d.make();
    d.ask(QStringLiteral("Bonjour"), QStringLiteral("French"), QStringLiteral("Spanish"));
    d.listModes();
    ASSERT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::Offered);
    EXPECT_FALSE(d.vm.pinnedOpen());

    // Unlike declining, leaving the view drops the waiting request together with the offer, so
    // nothing goes to the web.
    d.engine->disappear();
    EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::None);
    EXPECT_FALSE(d.vm.pinnedOpen());
    EXPECT_TRUE(d.http.sent().isEmpty()) << "the dropped request sends nothing";
}

TEST(OnDeviceTranslation, InstallOutcomes)
{
    struct Case {
        std::optional<Outcome> outcome; // nothing: no installer at all
        // The card expected once the installer has finished, or at once where there is none.
        // onDevice tells whether Apertium then answers the waiting request, or the web does.
        OnDeviceTranslation::Offer card;
        bool onDevice;
    };
    const QList<Case> cases = {
        {Outcome::Installed, OnDeviceTranslation::Offer::None, true},
        {Outcome::NotAuthorized, OnDeviceTranslation::Offer::Failed, false},
        {Outcome::Failed, OnDeviceTranslation::Offer::Failed, false},
        {Outcome::Cancelled, OnDeviceTranslation::Offer::Failed, false},
        {Outcome::Absent, OnDeviceTranslation::Offer::NoInstaller, false},
        {std::nullopt, OnDeviceTranslation::Offer::NoInstaller, false},
    };
    for (const Case &c : cases) {
        OnDevice d;
        // Without an installer the card skips the offer and says so right after the listing, so
        // the steps of accepting are left out for that row.
        d.packages.available = c.outcome.has_value();
        d.make();
        d.ask(QStringLiteral("Bonjour"), QStringLiteral("French"), QStringLiteral("Spanish"));
        d.listModes();
        if (c.outcome) {
            ASSERT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::Offered);
            // Accepting starts one install of the offered package, and the waiting request stays
            // open until the install ends.
            d.engine->acceptOffer();
            EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::Installing);
            ASSERT_EQ(d.packages.installs.size(), 1);
            EXPECT_EQ(d.packages.installs.first().package, QStringLiteral("apertium-fr-es"));
            d.packages.progress(0, 40);
            EXPECT_EQ(d.engine->installProgress(), 40);
            // All rows give the same details text, but it is checked only where the card is
            // Failed. Not authorized and cancelled end in that card too.
            d.packages.finish(0, {*c.outcome, QStringLiteral("dependency problem")});
        }
        EXPECT_EQ(d.engine->offer(), c.card) << int(c.outcome.value_or(Outcome::Absent));
        if (c.onDevice) {
            EXPECT_TRUE(d.http.sent().isEmpty());
            // The new mode is added only now, because a list that had it before would have
            // prevented the offer. After an install the engine reads the modes once more, and the
            // request then runs as fra-spa without touching the web.
            d.modes << QStringLiteral("fra-spa");
            d.listModes();
            d.finishLast({"apertium", "-u", "fra-spa"}, QStringLiteral("Hola"));
            EXPECT_EQ(d.engine->engineNote(), QStringLiteral("On-device"));
        } else {
            // An install that did not succeed does not hold up the translation: the web is asked
            // while the card is still open.
            ASSERT_EQ(d.http.sent().size(), 1);
            d.answerWeb(0, QStringLiteral("Hola"));
            EXPECT_EQ(d.engine->engineNote(), QStringLiteral("Online"));
            if (c.card == OnDeviceTranslation::Offer::Failed) {
                EXPECT_EQ(d.engine->offerDetails(), QStringLiteral("dependency problem"));
            }
            // The answer does not take the card away. It stays until dismissed, and dismissing it
            // leaves the result alone.
            d.engine->dismissOffer();
            EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::None);
        }
        EXPECT_EQ(d.engine->result(), QStringLiteral("Hola"));
        EXPECT_FALSE(d.vm.pinnedOpen());
    }
}

TEST(OnDeviceTranslation, AnInstallOutlivesTheView)
{
    OnDevice d;
    d.make();
    d.ask(QStringLiteral("Bonjour"), QStringLiteral("French"), QStringLiteral("Spanish"));
    d.listModes();
    d.engine->acceptOffer();
    d.engine->disappear();
    EXPECT_FALSE(d.vm.pinnedOpen());
    // The engine is destroyed while the install is still running. The install is left to end by
    // itself, and its end must not touch the destroyed engine or send the request that went with
    // the view.
    d.engine.reset();
    d.packages.finish(0, {Outcome::Installed, {}});
    EXPECT_TRUE(d.packages.installs.first().finished);
    EXPECT_TRUE(d.http.sent().isEmpty());
}

// The card names the package; the person installs it with the package manager meanwhile. The
// next request finds the pair without the view shown again, and until then the failure says what
// is missing, not the connection.
TEST(OnDeviceTranslation, APackInstalledBetweenTwoRequestsIsFoundAndAMissingOneIsNamed)
{
    OnDevice d;
    d.packages.available = false;
    d.make();
    d.ask(QStringLiteral("Bonjour"), QStringLiteral("French"), QStringLiteral("Spanish"));
    d.listModes();
    EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::NoInstaller);
    // With no installer there is nothing to wait for, so the web is asked at once, with the card
    // open.
    ASSERT_EQ(d.http.sent().size(), 1);
    d.failWeb(0);
    EXPECT_EQ(d.engine->errorText(),
              QStringLiteral("No French → Spanish language pack on this computer: install the apertium-fr-es package "
                             "with your package manager. The online translator couldn't be reached."));
    d.engine->dismissOffer();

    // As if the package had been installed by hand after the first request. The engine's own list
    // still lacks the pair, and that is why it lists again for the next request and finds fra-spa.
    d.modes << QStringLiteral("fra-spa");
    d.ask(QStringLiteral("Merci"), QStringLiteral("French"), QStringLiteral("Spanish"));
    d.listModes();
    d.finishLast({"apertium", "-u", "fra-spa"}, QStringLiteral("Gracias"));
    EXPECT_EQ(d.engine->result(), QStringLiteral("Gracias"));
    EXPECT_EQ(d.engine->engineNote(), QStringLiteral("On-device"));
    EXPECT_TRUE(d.engine->errorText().isEmpty());
    EXPECT_EQ(d.http.sent().size(), 1) << "the web was not asked again";

    // A pair no package brings, and Auto, each say what on-device lacks.
    const std::pair<QString, QString> missing[] = {
        {QStringLiteral("Japanese"), QStringLiteral("Apertium has no French → Japanese pair, and the online "
                                                    "translator couldn't be reached.")},
        {QStringLiteral("Auto"), QStringLiteral("On-device translation needs the source language: pick it instead "
                                                "of Auto. The online translator couldn't be reached.")},
    };
    // The web requests so far. Each row below adds one, so the count before a row is also the
    // index of its request: 1 for Japanese, 2 for Auto.
    int sent = 1;
    for (const auto &[language, text] : missing) {
        // In the Auto row the name is the source, in the other it is the target.
        if (language == QStringLiteral("Auto"))
            d.ask(QStringLiteral("Bonjour"), language, QStringLiteral("Spanish"));
        else
            d.ask(QStringLiteral("Bonjour"), QStringLiteral("French"), language);
        // Auto is turned away before a pair is looked up, so there is no new listing to answer,
        // and listModes() would fail the test.
        if (language != QStringLiteral("Auto"))
            d.listModes();
        ASSERT_EQ(d.http.sent().size(), sent + 1) << language.toStdString();
        d.failWeb(sent++);
        EXPECT_EQ(d.engine->errorText(), text);
    }
}

TEST(TranslationEngineChoice, Table)
{
    using Engine = IntegrationsStore::TranslationEngine;
    using Kind = TranslationEngineChoice::Kind;
    struct Case {
        bool capable;
        Engine engine;
        bool hasLLM;
        Kind kind;
    };
    // A choice that cannot be met falls back to the web and not to the other engine. On-device
    // without Apertium gives Cloud though a model is set up, and the own model without one gives
    // Cloud though Apertium is there. A web choice stands whatever else is available.
    const QList<Case> cases = {
        {false, Engine::OnDevice, true, Kind::Cloud},   {true, Engine::OnDevice, false, Kind::OnDevice},
        {true, Engine::OnDevice, true, Kind::OnDevice}, {false, Engine::CustomLLM, true, Kind::CustomLLM},
        {true, Engine::CustomLLM, false, Kind::Cloud},  {false, Engine::CustomLLM, false, Kind::Cloud},
        {true, Engine::Cloud, true, Kind::Cloud},       {false, Engine::Cloud, false, Kind::Cloud},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranslationEngineChoice::choose(c.capable, c.engine, c.hasLLM), c.kind)
            << c.capable << int(c.engine) << c.hasLLM;
}

TEST(TranslationModule, AnUnrelatedAnnouncementKeepsTheTextsAnEngineChangeStartsFresh)
{
    TranslationFixture f;
    TranslationModule module;
    module.setVm(&f.vm);
    module.setService(&f.service);
    ASSERT_EQ(module.kind(), TranslationEngineChoice::Kind::Cloud);
    // A QPointer turns null when its object is destroyed, which lets the last check see that the
    // old engine is really gone.
    QPointer<TranslationEngineModel> first = module.engine();
    first->setSource(QStringLiteral("Hello"));
    first->setTarget(QStringLiteral("French"));

    // The store announces this change as well, but the choice it leads to is still the web, so the
    // module keeps the same engine object and the text and target in it.
    f.store.setLLMModel(QStringLiteral("llama3"));
    EXPECT_EQ(module.engine(), first.data());
    EXPECT_EQ(module.engine()->source(), QStringLiteral("Hello"));

    // Now the choice itself changes. The module makes a new engine with the starting values, empty
    // text and Auto to German, and the scaffold goes with it: its placeholder is the one for
    // manual mode.
    f.store.setTranslationEngine(IntegrationsStore::TranslationEngine::CustomLLM);
    EXPECT_EQ(module.kind(), TranslationEngineChoice::Kind::CustomLLM);
    ASSERT_NE(module.engine(), first.data());
    EXPECT_TRUE(module.engine()->source().isEmpty());
    EXPECT_EQ(module.engine()->sourceLang(), QStringLiteral("Auto"));
    EXPECT_EQ(module.engine()->target(), QStringLiteral("German"));
    EXPECT_EQ(module.scaffold()->placeholder(), QStringLiteral("Type or paste, then press Ctrl+Enter to translate"));
    // The old engine is deleted later, through the event queue. No event loop is running in the
    // test, so the deferred deletion has to be sent on explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}
}

namespace {
// A translation shows only under the target it was made for: another target picked hides it,
// whatever keeps the new one from coming (an installer not answering, an answer on its way,
// nothing asked yet) and whenever the old target's answer lands; the old target back shows it.
TEST(TranslationEngines, AResultShowsOnlyUnderTheTargetItWasMadeFor)
{
    enum class Engine { Web, Model, Device };
    struct Case {
        const char *what;
        Engine engine;
        // A second request for Spanish is on its way when Catalan is picked, answered after.
        bool lateAnswer;
        bool spanishAgain;
        // The text expected in the pane at the end; empty means that no result may show.
        QString shown;
    };
    const QList<Case> cases = {
        {"on-device, the installer not answering", Engine::Device, false, false, {}},
        {"on-device, the old target back", Engine::Device, false, true, "Hola"},
        {"web, the new answer on its way", Engine::Web, false, false, {}},
        {"web, the old answer landing late", Engine::Web, true, false, {}},
        {"your model, nothing asked for the new target", Engine::Model, false, false, {}},
        {"your model, the old answer landing late", Engine::Model, true, false, {}},
        {"your model, that answer under the old target back", Engine::Model, true, true, "Hola de nuevo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OnDevice d;
        // The fake installer leaves questions about packages unanswered, so the on-device engine
        // stays at Asking and cannot get to an offer or to the web.
        d.packages.probesWait = true;
        // Owns the engine in the web and model rows; the on-device one belongs to d. The plain
        // pointer below serves all three. Being declared after d, this is destroyed before the
        // service it uses.
        std::unique_ptr<TranslationEngineModel> other;
        TranslationEngineModel *engine = nullptr;
        if (c.engine == Engine::Device) {
            d.make();
            engine = d.engine.get();
        } else if (c.engine == Engine::Web) {
            engine = (other = std::make_unique<CloudTranslation>(d.service.cloud)).get();
        } else {
            engine = (other = std::make_unique<LLMTranslation>(d.llm)).get();
        }
        // The index counts only for the two engines that answer over HTTP. For the on-device
        // engine the newest pending run is finished.
        const auto answer = [&](int index, const QString &text) {
            if (c.engine == Engine::Device)
                return d.finishLast({"apertium", "-u", "eng-spa"}, text);
            if (c.engine == Engine::Web)
                return d.answerWeb(index, text);
            d.http.reply(
                index,
                FakeHttpClient::response(
                    200,
                    QJsonDocument(
                        QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"role", "assistant"},
                                                                                               {"content", text}}}}}}})
                        .toJson(QJsonDocument::Compact)));
            QCoreApplication::processEvents();
        };
        engine->setSource(QStringLiteral("Hello"));
        engine->setSourceLang(QStringLiteral("English"));
        engine->setTarget(QStringLiteral("Spanish"));
        // Built after the text and languages are written, and the clock is not advanced in this
        // test, so no typing wait asks. Requests come from translate() and from picks, and a pick
        // asks nothing with the own model, which is in manual mode.
        TranslateScaffold editor(*engine, d.time, &d.clipboard);
        const auto shown = [&] {
            return editor.pane() == TranslateScaffold::Pane::Result ? editor.paneText() : QString();
        };
        engine->translate();
        answer(0, QStringLiteral("Hola"));
        ASSERT_EQ(shown(), QStringLiteral("Hola"));

        // The index the next web request will get, taken before it is sent: 1 for the web and the
        // own model, whose request 0 is answered. The on-device rows do not use it.
        const int late = int(d.http.sent().size());
        if (c.lateAnswer)
            engine->translate();
        editor.openPicker(TranslateScaffold::Pick::Target);
        editor.pick(QStringLiteral("Catalan"));
        if (c.engine == Engine::Device) {
            d.listModes(); // no Catalan pair: the modes are read again first
            EXPECT_EQ(d.engine->offer(), OnDeviceTranslation::Offer::Asking);
            EXPECT_TRUE(engine->translating());
        }
        // For the web, picking Catalan has sent a newer request, so this answer is out of date and
        // dropped. For the own model nothing newer was asked, so the answer is kept, but filed
        // under Spanish: hidden now, and shown as "Hola de nuevo" once Spanish is picked again.
        if (c.lateAnswer)
            answer(late, QStringLiteral("Hola de nuevo"));
        EXPECT_EQ(engine->target(), QStringLiteral("Catalan"));
        if (c.spanishAgain) {
            editor.openPicker(TranslateScaffold::Pick::Target);
            editor.pick(QStringLiteral("Spanish"));
        }
        EXPECT_EQ(shown(), c.shown);
        // result() is empty as well, so the hiding is done in the engine and not only in the pane.
        EXPECT_EQ(engine->result(), c.shown);
    }
}
}
