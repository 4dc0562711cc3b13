/*
 * Checks when the translation editor asks its engine, and what it shows, using an engine that
 * counts calls and a clock moved by hand, so that waits of hundredths of a second can be tested
 * exactly. A test writes text or languages to the engine or works the scaffold, advances the
 * clock, and reads the call count. The recording engine does not answer by itself: results, errors
 * and the busy state are put in by the test. The tests share no editor, so a wait or a count left
 * by one cannot reach another.
 */
#include "TranslateScaffold.h"

#include "FakeSystemClipboard.h"
#include "ManualScheduler.h"
#include "TranslationEngineModel.h"

#include <gtest/gtest.h>

namespace {
// An engine that only counts the editor's calls.
class RecordingEngine final : public TranslationEngineModel {
public:
    explicit RecordingEngine(bool autoTranslate) : TranslationEngineModel(autoTranslate, nullptr) {}
    QString engineNote() const override { return QStringLiteral("Test"); }
    void translate() override { ++calls; }
    // The result is filed under the target set at this moment, so languages have to be chosen
    // before the call. The error is written every time: leaving it out clears an earlier one.
    void show(const QString &result, const QString &error = {})
    {
        setResult(result, target());
        setErrorText(error);
    }
    // translate() above only counts and leaves the busy state alone, so a test that needs a
    // running request has to say so with this.
    void busy(bool on) { setTranslating(on); }
    int calls = 0;
};

struct Editor {
    explicit Editor(bool autoTranslate = true) : engine(autoTranslate) {}
    ManualScheduler time;
    FakeSystemClipboard clipboard;
    RecordingEngine engine;
    // Members are built in the order written and destroyed in reverse. The scaffold is handed the
    // other three, so it has to stay last.
    TranslateScaffold scaffold{engine, time, &clipboard};
};

TEST(TranslateScaffold, TypingAsksOnce045SecondsAfterTheLastEdit)
{
    Editor e;
    e.engine.setSource(QStringLiteral("H"));
    e.time.advance(0.2);
    e.engine.setSource(QStringLiteral("He"));
    e.time.advance(0.2);
    e.engine.setSource(QStringLiteral("Hel"));
    // The edits fall at 0, 0.2 and 0.4 s. Each one starts the wait anew: at 0.84 s there is still
    // no call, and 0.85 s, 0.45 s after the third edit, brings it. A wait counted from the first
    // edit would have asked at 0.45 s.
    e.time.advance(0.44);
    EXPECT_EQ(e.engine.calls, 0);
    e.time.advance(0.01);
    EXPECT_EQ(e.engine.calls, 1);
    e.time.advance(5);
    EXPECT_EQ(e.engine.calls, 1);
}

TEST(TranslateScaffold, BlankTextAsksNothingButALineBreakDoes)
{
    struct Case {
        QString text;
        int calls;
    };
    // Spaces and tabs count as blank, a line break does not. QString::trimmed() removes line
    // breaks too, so a test for blank text built on it would turn the second and third rows to 0.
    const QList<Case> cases = {{"  \t ", 0}, {"\n", 1}, {" \n ", 1}, {"x", 1}};
    for (const Case &c : cases) {
        Editor e;
        e.engine.setSource(c.text);
        e.time.advance(1);
        EXPECT_EQ(e.engine.calls, c.calls) << c.text.toStdString();
    }
    // Typed and deleted within the wait: nothing.
    Editor e;
    // Clearing the text at 0.2 s has to undo the wait begun by the first edit, or a call would
    // come at 0.45 s for a text that is gone.
    e.engine.setSource(QStringLiteral("Hi"));
    e.time.advance(0.2);
    e.engine.setSource(QString());
    e.time.advance(1);
    EXPECT_EQ(e.engine.calls, 0);
    // The button's test is emptiness only.
    e.engine.setSource(QStringLiteral("   "));
    EXPECT_TRUE(e.scaffold.canTranslate());
}

TEST(TranslateScaffold, ALanguageChangeAsksAtOnceAndAnEqualWriteIsNoChange)
{
    Editor e;
    e.scaffold.openPicker(TranslateScaffold::Pick::Target);
    e.scaffold.pick(QStringLiteral("French"));
    EXPECT_EQ(e.engine.calls, 0) << "no text, no call";
    EXPECT_EQ(e.scaffold.picking(), TranslateScaffold::Pick::None);

    e.engine.setSource(QStringLiteral("Hello"));
    // The typing call is let through first. The clock stands still from here on, so each later
    // rise in the count comes from a pick.
    e.time.advance(1);
    ASSERT_EQ(e.engine.calls, 1);
    e.engine.busy(true);
    e.scaffold.openPicker(TranslateScaffold::Pick::Target);
    e.scaffold.pick(QStringLiteral("Spanish"));
    EXPECT_EQ(e.engine.calls, 2) << "a running request does not hold a change back";
    // Source and target are now both Spanish, and the call is still made: turning such a pair away
    // is left to the engine.
    e.scaffold.openPicker(TranslateScaffold::Pick::Source);
    e.scaffold.pick(QStringLiteral("Spanish"));
    EXPECT_EQ(e.engine.sourceLang(), QStringLiteral("Spanish"));
    EXPECT_EQ(e.engine.calls, 3);
    e.scaffold.openPicker(TranslateScaffold::Pick::Source);
    e.scaffold.pick(QStringLiteral("Spanish"));
    EXPECT_EQ(e.engine.calls, 3) << "the language already set";
    e.scaffold.openPicker(TranslateScaffold::Pick::Source);
    e.scaffold.closePicker();
    EXPECT_EQ(e.scaffold.picking(), TranslateScaffold::Pick::None);
    EXPECT_EQ(e.engine.calls, 3);
}

TEST(TranslateScaffold, CtrlReturnDuringTheWaitAsksNowAndAgainWhenTheWaitEnds)
{
    Editor e;
    e.engine.setSource(QStringLiteral("Hello"));
    e.time.advance(0.1);
    e.scaffold.commandReturn();
    EXPECT_EQ(e.engine.calls, 1);
    // 0.1 + 0.35 s reaches the 0.45 s of the typing wait. The forced call does not cancel that
    // wait, so one text gives two calls and an engine must cope with the second while the first is
    // running.
    e.time.advance(0.35);
    EXPECT_EQ(e.engine.calls, 2);
}

TEST(TranslateScaffold, ManualModeAsksOnlyWhenTold)
{
    Editor e(false);
    e.engine.setSource(QStringLiteral("Hello"));
    e.time.advance(1);
    e.scaffold.openPicker(TranslateScaffold::Pick::Target);
    e.scaffold.pick(QStringLiteral("French"));
    EXPECT_EQ(e.engine.calls, 0);
    EXPECT_EQ(e.scaffold.placeholder(), QStringLiteral("Type or paste, then press Ctrl+Enter to translate"));
    e.scaffold.commandReturn();
    e.scaffold.translateButton();
    EXPECT_EQ(e.engine.calls, 2);
    // The button is held back while running or empty; Ctrl+Enter is not.
    e.engine.busy(true);
    e.scaffold.translateButton();
    e.scaffold.commandReturn();
    EXPECT_EQ(e.engine.calls, 3);
    e.engine.busy(false);
    e.engine.setSource({});
    e.scaffold.translateButton();
    EXPECT_EQ(e.engine.calls, 3);
    EXPECT_EQ(Editor().scaffold.placeholder(),
              QStringLiteral("Type or paste — translates as you go (Ctrl+Enter to force)"));
}

TEST(TranslateScaffold, Swap)
{
    // calls counts from the swap on; the call that typing caused is taken out before it.
    struct Case {
        bool autoTranslate;
        QString source;
        QString result;
        QString error;
        QString sourceAfter;
        int calls;
    };
    const QList<Case> cases = {
        // The translation becomes the source, and one call follows, in manual mode too.
        {true, "Hello", "Hallo", {}, "Hallo", 1},
        {false, "Hello", "Hallo", {}, "Hallo", 1},
        // No translation (or an error shown instead): the typed text stays.
        {true, "Hello", {}, {}, "Hello", 1},
        {true, "Hello", "Hallo", "Couldn't translate", "Hello", 1},
        {false, {}, {}, {}, {}, 0},
    };
    for (const Case &c : cases) {
        Editor e(c.autoTranslate);
        // The target starts as German, so this gives English to German, and the swap has to turn
        // it into German to English.
        e.engine.setSourceLang(QStringLiteral("English"));
        e.engine.setSource(c.source);
        e.time.advance(1);
        e.engine.calls = 0;
        e.engine.show(c.result, c.error);
        e.scaffold.swap();
        EXPECT_EQ(e.engine.sourceLang(), QStringLiteral("German"));
        EXPECT_EQ(e.engine.target(), QStringLiteral("English"));
        EXPECT_EQ(e.engine.source(), c.sourceAfter);
        EXPECT_EQ(e.engine.calls, 0) << "the swap's own writes ask nothing";
        // Advancing by zero runs what is queued for now. The swap queues its call instead of
        // making it, so the engine is asked once, after both languages and the text are in place:
        // in the first row for "Hallo", German to English.
        e.time.advance(0);
        EXPECT_EQ(e.engine.calls, c.calls) << c.source.toStdString() << "/" << c.result.toStdString();
        e.time.advance(1);
        EXPECT_EQ(e.engine.calls, c.calls) << "no debounce from the swap";
    }

    Editor e;
    e.engine.setSource(QStringLiteral("Hello"));
    e.time.advance(1);
    e.engine.show(QStringLiteral("Hallo"));
    // With the source left on Auto there is no language to hand to the target. swap() holds to
    // this even when called directly, and the one call counted below is the typing one.
    EXPECT_FALSE(e.scaffold.canSwap());
    e.scaffold.swap();
    e.time.advance(1);
    EXPECT_EQ(e.engine.sourceLang(), QStringLiteral("Auto"));
    EXPECT_EQ(e.engine.source(), QStringLiteral("Hello"));
    EXPECT_EQ(e.engine.calls, 1);
}

TEST(TranslateScaffold, WorkOfAGoneEditorNeverRuns)
{
    // The clock and the engine stand outside the inner scope so that they outlive the scaffold.
    // Anything it left queued would otherwise run on a destroyed object when the clock moves on.
    ManualScheduler time;
    RecordingEngine engine(true);
    {
        TranslateScaffold scaffold(engine, time, nullptr);
        engine.setSource(QStringLiteral("Hello"));
        engine.setSourceLang(QStringLiteral("English"));
        engine.show(QStringLiteral("Hallo"));
        scaffold.copy();
        scaffold.swap();
    }
    const int before = engine.calls;
    time.advance(5);
    EXPECT_EQ(engine.calls, before);
}

TEST(TranslateScaffold, ResultPaneAndCopy)
{
    Editor e;
    EXPECT_EQ(e.scaffold.pane(), TranslateScaffold::Pane::Placeholder);
    EXPECT_EQ(e.scaffold.paneText(), QStringLiteral("Translation"));
    EXPECT_FALSE(e.scaffold.showsCopy());
    e.engine.show(QStringLiteral("Hallo"), QStringLiteral("Couldn't translate"));
    EXPECT_EQ(e.scaffold.pane(), TranslateScaffold::Pane::Error);
    EXPECT_EQ(e.scaffold.paneText(), QStringLiteral("Couldn't translate"));
    EXPECT_FALSE(e.scaffold.showsCopy()) << "an error hides Copy even with a result kept";
    e.engine.show(QStringLiteral("Hallo"));
    ASSERT_TRUE(e.scaffold.showsCopy());

    e.scaffold.copy();
    EXPECT_EQ(e.clipboard.text(), QStringLiteral("Hallo"));
    EXPECT_TRUE(e.scaffold.copied());
    e.time.advance(1.0);
    // A second click while the mark shows does not prolong it. The clicks come at 0 and 1.0 s; the
    // mark is there at 1.39 s and gone at 1.40 s, where a restarted one would last to 2.4 s.
    e.scaffold.copy();
    e.time.advance(0.39);
    EXPECT_TRUE(e.scaffold.copied());
    e.time.advance(0.01);
    EXPECT_FALSE(e.scaffold.copied()) << "1.4 s after the first click";
    e.time.advance(1.0);
    EXPECT_FALSE(e.scaffold.copied());
}
}
