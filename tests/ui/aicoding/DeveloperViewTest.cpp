/*
 * Clicks through the agents module's view over a real monitor that reads request files from a
 * temporary folder, with a held process runner, a fake keystroke injector and a clock moved by
 * hand. A test writes requests, calls scan() so the monitor picks them up, clicks inside a card
 * and checks the result: a response file for an approval, typed keys for a question. The file work
 * runs on the global thread pool, so a test waits for the pool before it looks at the files, and
 * processes events before it looks at a card that depends on them.
 */
#include "AgentFakes.h"
#include "AgentMonitor.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "TestFiles.h"
#include "QuickViewHarness.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QtQuickTest/quicktest.h>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace developerview_tests {

// The agents module over the real monitor, its requests written as the hook scripts write them.
class DeveloperView : public ::testing::Test {
protected:
    // The monitor is installed before the view loads, so the QML finds it while it is being
    // created.
    void SetUp() override
    {
        QDir().mkpath(files.projectsDir());
        ui.install(&monitor);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 900);
        ASSERT_TRUE(ui.load(QStringLiteral("aicoding/DeveloperView")));
    }

    QString approvals(const QString &name) const { return files.approvals() + u'/' + name; }
    // The id goes into both the file name and the request, and the tests find the card by it. The
    // file is dated `age` seconds before the manual clock's time, so a smaller age means a newer
    // request.
    void permission(const QString &id, int age)
    {
        AgentTestFiles::write(
            approvals("pending-" + id + ".json"),
            QStringLiteral(R"({"tool_use_id":"%1","tool_name":"Bash","tool_input":{"command":"ls"}})").arg(id).toUtf8(),
            clock.now().addSecs(-age));
    }
    // One question with the options a, b and c. `multi` is written as a bare JSON true or false
    // and decides whether a tap answers or only picks.
    void question(const QString &id, int age, bool multi)
    {
        AgentTestFiles::write(
            approvals("pending-" + id + ".json"),
            QStringLiteral(R"({"tool_use_id":"%1","tool_name":"AskUserQuestion","tool_input":{"questions":[
                {"question":"Which?","multiSelect":%2,"options":[{"label":"a"},{"label":"b"},{"label":"c"}]}]}})")
                .arg(id, multi ? "true" : "false")
                .toUtf8(),
            clock.now().addSecs(-age));
        // The process the answer is typed to: the injector gets this number back when the question
        // is answered.
        AgentTestFiles::write(approvals("pending-" + id + ".pid"), "4321");
    }
    // The first call wakes the monitor; later ones advance the clock by one refresh interval, so
    // that its own timer does the reading.
    void scan()
    {
        if (!monitor.isTimerRunning())
            monitor.wake();
        else
            clock.advance(AgentMonitor::refreshInterval);
        // The count is read again on each pass, so a run that starts while another finishes is
        // finished too.
        while (runner->held() > 0)
            runner->finishNext();
    }
    // Button names such as option1 repeat from card to card, so the search starts at one card.
    QQuickItem *inside(const QString &card, const QString &name) { return findItem(ui.item(card), name); }
    QByteArray response(const QString &id) { return TestFiles::readAll(approvals("resp-" + id)); }

    // The order of these members matters: the paths are built from the folder, the monitor uses
    // the files, runner, injector and clock above it, and the view comes last so that it is
    // destroyed before the monitor it shows.
    QTemporaryDir dir;
    AgentFiles files{dir.filePath("home"), dir.filePath("Halyn")};
    ManualScheduler clock;
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    std::shared_ptr<FakeKeystrokeInjector> injector = std::make_shared<FakeKeystrokeInjector>();
    AgentMonitor monitor{AgentMonitorBackend{files, runner, injector, nullptr}, nullptr, clock, clock};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(DeveloperView, EveryButtonAnswersItsOwnRequest)
{
    // All four wait at once, so an answer that went to the wrong card would turn up under another
    // id.
    permission("allowme", 4);
    permission("denyme", 3);
    question("pickone", 2, false);
    question("picksome", 1, true);
    scan();
    ASSERT_EQ(monitor.pending().size(), 4);

    // Answers are written off the main thread.
    ui.click(inside("approvalCard:allowme", "allowButton"));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(response("allowme").contains("\"allow\""));
    ui.click(inside("approvalCard:denyme", "denyButton"));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(response("denyme").contains("\"deny\""));

    // A single-choice question answers on the tap: its number, typed into the agent's terminal.
    ui.click(inside("questionCard:pickone", "option2"));
    ASSERT_EQ(injector->typed.size(), 1);
    EXPECT_EQ(injector->typed.last(), (QList<Qt::Key>{Qt::Key_2, Qt::Key_Return}));
    EXPECT_EQ(injector->pids.last(), 4321);
    // Reports this typing as done before the next question is answered.
    injector->pendingDone(true);

    ui.click(inside("questionCard:picksome", "option3"));
    ui.click(inside("questionCard:picksome", "option1"));
    EXPECT_EQ(injector->typed.size(), 1) << "a multiple choice waits for Send";
    ui.click(inside("questionCard:picksome", "sendButton"));
    ASSERT_EQ(injector->typed.size(), 2);
    // Picked as 3 then 1, but typed in the order of the options: 1 and Space, 3 and Space, then
    // Right and Return to send.
    EXPECT_EQ(injector->typed.last(),
              (QList<Qt::Key>{Qt::Key_1, Qt::Key_Space, Qt::Key_3, Qt::Key_Space, Qt::Key_Right, Qt::Key_Return}));
    injector->pendingDone(true);
    QThreadPool::globalInstance()->waitForDone(); // the request's files go on the pool, then its card
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor.pending().isEmpty());
    EXPECT_FALSE(QFile::exists(approvals("pending-picksome.json")));
}

TEST_F(DeveloperView, PicksSurviveOtherCardsAndDeferringRemovesOnlyItsCard)
{
    // Both are multiple choice, so a tap on an option only picks it and the card stays.
    question("keep", 5, true);
    question("other", 6, true);
    scan();
    ui.click(inside("questionCard:keep", "option2"));
    // Kept to compare by address later: a card made anew would look the same but have lost its
    // pick.
    QQuickItem *card = ui.item("questionCard:keep");

    // A newer request arrives above it: the same card, with its pick.
    permission("newer", 1);
    scan();
    ASSERT_EQ(monitor.pending().size(), 3);
    EXPECT_EQ(ui.item("questionCard:keep"), card);
    // Options count from 1, so a tap on option2 is stored as 2.
    EXPECT_EQ(card->property("choices").value<QObject *>()->property("chosen").toList(), QVariantList{2});

    ui.click(inside("questionCard:other", "inTerminalButton"));
    QThreadPool::globalInstance()->waitForDone(); // the request's files go on the pool, then its card
    QCoreApplication::processEvents();
    ui.settle();
    EXPECT_FALSE(ui.item("questionCard:other"));
    EXPECT_FALSE(QFile::exists(approvals("pending-other.json")));
    // Leaving the question to the terminal removes the request without writing a response.
    EXPECT_FALSE(QFile::exists(approvals("resp-other")));
    EXPECT_EQ(ui.item("questionCard:keep"), card);
    EXPECT_TRUE(ui.item("approvalCard:newer"));
}

TEST_F(DeveloperView, SwitchingOnWhereTheSettingsCannotBeWritten)
{
    // A folder where the settings file should be: nothing can be written there.
    QDir().mkpath(files.settingsFile());
    QQuickItem *subtitle = inside("approvalsCard", "cardSubtitle");
    ASSERT_TRUE(subtitle);
    // The settings are written off the main thread; the card shows the outcome once it is known.
    const auto settled = [] {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    };
    ui.click("approvalsSwitch");
    settled();
    EXPECT_EQ(subtitle->property("text").toString(),
              "Couldn't update ~/.claude/settings.json — check its permissions.");
    // The switch names what a click would do, so after the failed write it still offers to enable.
    EXPECT_EQ(ui.item("approvalsSwitch")->property("text").toString(), "Enable");

    // With the folder gone the file can be written, and the same switch now succeeds without a
    // reload.
    QDir(files.settingsFile()).removeRecursively();
    ui.click("approvalsSwitch");
    settled();
    EXPECT_EQ(ui.item("approvalsSwitch")->property("text").toString(), "Off");
    EXPECT_EQ(subtitle->property("text").toString(),
              "Allow or Deny appears here and on the notch when a session asks.");
}

// Options with and without a description, then a question left to the terminal: each part of
// the card starts below the one before it, and the card holds them all, also once it is wider.
TEST_F(DeveloperView, AQuestionCardStacksItsPartsWithoutOverlap)
{
    // Written out here because question() makes a single question whose options have no
    // descriptions.
    AgentTestFiles::write(approvals("pending-stack.json"),
                          QByteArray(R"({"tool_use_id":"stack","tool_name":"AskUserQuestion",
        "tool_input":{"questions":[
            {"question":"Where should the drafts be kept?","header":"Storage","multiSelect":false,"options":[
                {"label":"In the support folder","description":"Next to the shelf and the clipboard history"},
                {"label":"In the project","description":"Checked in with the code"},
                {"label":"Nowhere"}]},
            {"question":"Which checks should run?","multiSelect":true,"options":[{"label":"Unit"},{"label":"Fuzz"}]}]}})"),
                          clock.now().addSecs(-1));
    // Made narrow, then widened, as when the panel grows: wrapped texts get shorter.
    view.resize(120, 900);
    scan();
    QQuickItem *card = ui.item("questionCard:stack");
    ASSERT_TRUE(card);
    // The narrow layout has to be finished before the view widens; otherwise the texts would never
    // have been wrapped at 120 and the shrinking would go untested.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    view.resize(560, 900);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    // Positions are taken in the card's coordinates, since a part's own y is relative to its
    // parent.
    const auto top = [&](QQuickItem *part) { return part->mapToItem(card, QPointF(0, 0)).y(); };
    const auto bottom = [&](QQuickItem *part) { return top(part) + part->height(); };
    QList<QQuickItem *> parts;
    for (const char *name : {"option1", "option2", "option3", "restOfQuestions"}) {
        parts << inside("questionCard:stack", QString::fromLatin1(name));
        ASSERT_TRUE(parts.last()) << name;
    }
    // Each part is compared with the one before it; edges may touch but not cross.
    for (qsizetype i = 1; i < parts.size(); ++i)
        EXPECT_LE(bottom(parts[i - 1]), top(parts[i])) << parts[i]->objectName().toStdString();
    EXPECT_LE(bottom(parts.last()), card->height());
    // The list counts from 0: parts[2] is option3, "Nowhere", and parts[1] is option2, which has a
    // description.
    EXPECT_LT(parts[2]->height(), parts[1]->height()) << "an option without a description is lower";
}

}

namespace developerview_tests {

// The cards' text keeps 8 points from the top and bottom rims and 10 from the sides.
TEST_F(DeveloperView, CardsKeepTheirPadding)
{
    // With no terminal to type into, answering the question brings up the typing hint that is
    // measured below.
    injector->refusal = KeystrokeInjector::Refusal::noTerminal;
    question("q", 1, false);
    scan();
    monitor.answerQuestion("q", {{1}});
    ASSERT_TRUE(ui.item("typingHint"));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    for (const char *name : {"approvalsCard", "typingHint"}) {
        SCOPED_TRACE(name);
        QQuickItem *card = ui.item(name);
        QQuickItem *texts = inside(name, "cardTexts");
        ASSERT_TRUE(card && texts);
        const QRectF at = texts->mapRectToItem(card, QRectF(0, 0, texts->width(), texts->height()));
        // The 0.01 allows for rounding in the layout.
        EXPECT_GE(at.top(), 8 - 0.01);
        EXPECT_LE(at.bottom(), card->height() - 8 + 0.01);
        EXPECT_GE(at.left(), 10);
        // 16 is the 8 points above and the 8 below. The implicit height is what the text needs, so
        // text squeezed into less room fails here as well.
        EXPECT_GE(card->height(), texts->implicitHeight() + 16 - 0.01);
    }
}

// A hint about a question goes once the question is answered in the terminal.
TEST_F(DeveloperView, TheTypingHintGoesWithItsQuestion)
{
    injector->refusal = KeystrokeInjector::Refusal::noTerminal;
    question("q", 1, false);
    scan();
    monitor.answerQuestion("q", {{1}});
    ASSERT_TRUE(ui.item("typingHint"));
    // The request file disappears without the monitor's doing, and the next scan has to notice it.
    QFile::remove(approvals("pending-q.json"));
    scan();
    EXPECT_FALSE(ui.item("typingHint"));
}

}
