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
#include "QuickAIViewModel.h"
#include "QuickViewHarness.h"
#include "UserDefaults.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace {
// The Quick AI tab in a window of its own over the real view model, a model set up, and a
// clipboard whose text the test offers.
class QuickAIViewTest : public ::testing::Test {
protected:
    QuickAIViewTest()
    {
        secrets.items.insert(QStringLiteral("llmKey"), "sk-test");
        store.loadSecrets();
        runner->finishNext();
        clipboard.holdReads = true;
    }
    void TearDown() override { ui.release(); }

    void load()
    {
        ui.install(&service);
        ASSERT_TRUE(ui.loadHost(R"(
Item {
    width: 560
    height: 220
    QuickAIView { anchors.fill: parent }
}
)",
                                QuickViewHarness::Show::Active));
        settle();
    }
    void settle()
    {
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&ui.view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QuickAIViewModel *model() const
    {
        return ui.item(QStringLiteral("quickAIView"))->property("model").value<QuickAIViewModel *>();
    }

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
    QuickViewHarness ui;
};
}

// Text copied on Windows or from a web page ends its lines in CRLF (or a lone CR); the editor
// stores LF. Pasted as the tab shows, or written by the model, it reads with its lines, and the
// editor's storing does not come back through the bound input (the test main fails the test on
// the binding-loop warning); what the person types then reaches the model.
TEST_F(QuickAIViewTest, TextWithOtherLineEndsShowsWithoutABindingLoop)
{
    const QString copied = QStringLiteral("first line\r\nsecond line\r\n");
    clipboard.offerText(copied);
    load();
    QQuickItem *input = ui.item(QStringLiteral("quickAIInput"));
    ASSERT_TRUE(input);
    QQuickItem *editor = input->property("editor").value<QQuickItem *>();
    ASSERT_TRUE(editor);
    ASSERT_EQ(clipboard.heldReads(), 1);
    clipboard.answerReads();
    settle();
    EXPECT_EQ(editor->property("text").toString(), QStringLiteral("first line\nsecond line\n"));
    EXPECT_EQ(model()->input(), copied) << "the editor's storing is no edit of the person's";

    model()->setInput(QStringLiteral("one\rtwo"));
    settle();
    EXPECT_EQ(editor->property("text").toString(), QStringLiteral("one\ntwo"));

    editor->forceActiveFocus();
    QTest::keyClick(&ui.view, Qt::Key_X);
    settle();
    EXPECT_TRUE(editor->property("text").toString().contains(u'x'));
    EXPECT_EQ(model()->input(), editor->property("text").toString());
}

// Unlock pressed over a keyring locked mid-run: the panel is held open behind the keyring's
// prompt (leaving the panel for the prompt closes nothing), and what the prompt's answer left
// shows when it comes.
TEST_F(QuickAIViewTest, APromptWeRaisedHoldsThePanelUntilItIsAnswered)
{
    FakeMouseButtons buttons;
    NotchViewModel vm(
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons);
    vm.open(NotchTab::QuickAI);
    vm.showIn(&ui.view);
    load();
    secrets.setLockedElsewhere(true);
    while (runner->held() > 0)
        runner->finishNext();
    settle();
    QQuickItem *note = ui.item(QStringLiteral("keyringNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(vm.menuOpen());

    secrets.unlockAnswer = false;
    ui.click(QStringLiteral("unlockButton"));
    settle();
    ASSERT_EQ(runner->held(), 1);
    EXPECT_TRUE(vm.menuOpen()) << "the panel is held for the prompt";
    vm.mouseExited();
    time.advance(10);
    EXPECT_TRUE(vm.isOpen());

    runner->finishNext();
    settle();
    EXPECT_FALSE(vm.menuOpen());
    EXPECT_EQ(secrets.prompts, 1);
    EXPECT_EQ(note->property("text").toString(),
              QStringLiteral("The keyring stayed locked, so your key can't be read. Unlock it to use Quick AI."));
}
