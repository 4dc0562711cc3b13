/*
 * Works the translation tab with key presses and with calls on its engine, scaffold and store,
 * then checks what the QML items show. SetUp installs the fixture's service in the harness before
 * loading the host, and the tests find items by name. The checks read item properties, so each
 * action is followed by a settle before its result is looked at.
 */
#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "TranslateScaffold.h"
#include "TranslationEngineModel.h"
#include "TranslationModule.h"
#include "../../features/Translation/TranslationFixture.h"
#include "QuickViewHarness.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace {
// The translation tab in a window of its own over the real service and fakes.
class TranslationViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray host = R"(
Item {
    width: 560
    height: 262
    TranslationView { anchors.fill: parent }
}
)";
        // Fixed before the host loads, so what the tab shows at first does not depend on the
        // machine running the test.
        f.service.onDeviceAvailable = [] { return false; };
        ui.install(&f.service);
        ASSERT_TRUE(ui.loadHost(host, QuickViewHarness::Show::Active));
        ui.settle();
    }
    bool escapeTaken() { return ui.escapeTaken(); }
    void type(const QByteArray &text)
    {
        // The keys go to the window and so reach whichever item has the focus; open the picker
        // before calling this.
        for (const char c : text)
            QTest::keyClick(&view, c);
        ui.settle();
    }
    // The tab must be loaded, since the item is used without a null check.
    TranslationModule *module() { return ui.item("translationView")->property("module").value<TranslationModule *>(); }
    QString pill(const char *name)
    {
        // A missing pill gives an empty string, so the comparison fails instead of crashing.
        QQuickItem *p = ui.item(QString::fromLatin1(name));
        return p ? p->property("label").toString() : QString();
    }

    // Declared before the harness and so destroyed after it: the service is still there when the
    // view goes.
    TranslationFixture f;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(TranslationViewTest, AnUnrelatedAnnouncementKeepsTheTextsAnEngineChangeStartsFresh)
{
    ASSERT_TRUE(ui.item("translationView"));
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("German"));
    // The badge's text is its last child item, so an item added after it in the QML breaks this
    // lookup.
    EXPECT_EQ(ui.item("engineBadge")->childItems().last()->property("text").toString(), QStringLiteral("Online"));
    module()->engine()->setSource(QStringLiteral("Hello"));
    module()->scaffold()->openPicker(TranslateScaffold::Pick::Target);
    ui.settle();
    ASSERT_TRUE(ui.item("languagePicker"));
    module()->scaffold()->pick(QStringLiteral("French"));
    ui.settle();
    EXPECT_FALSE(ui.item("languagePicker"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("French"));

    // The store announces a change here too, but the engine in use stays the same, so the text and
    // the picked language must survive.
    f.store.setLLMModel(QStringLiteral("llama3"));
    ui.settle();
    EXPECT_EQ(module()->engine()->source(), QStringLiteral("Hello"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("French"));

    // Now the engine itself changes: the text is emptied and both pills return to their starting
    // labels.
    f.store.setTranslationEngine(IntegrationsStore::TranslationEngine::CustomLLM);
    ui.settle();
    EXPECT_TRUE(module()->engine()->source().isEmpty());
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("German"));
    EXPECT_EQ(ui.item("engineBadge")->childItems().last()->property("text").toString(), QStringLiteral("Your model"));
}

// The language search: Return picks the first match (drawn highlighted) once something is
// typed, and nothing without a match; Escape closes the list and goes no further, so the
// panel under it stays open.
TEST_F(TranslationViewTest, ReturnPicksTheFirstMatchAndEscapeClosesOnlyTheList)
{
    module()->scaffold()->openPicker(TranslateScaffold::Pick::Target);
    ui.settle();
    ASSERT_TRUE(ui.item("languageSearch"));
    EXPECT_TRUE(ui.item("languageSearch")->hasActiveFocus());
    QTest::keyClick(&view, Qt::Key_Return);
    ui.settle();
    EXPECT_TRUE(ui.item("languagePicker")) << "nothing typed, nothing picked";

    type("fre");
    ASSERT_TRUE(ui.item("languageRow:French"));
    // Looked at before Return is pressed, because the row goes away with the picker.
    EXPECT_TRUE(ui.item("languageRow:French")->property("primed").toBool());
    QTest::keyClick(&view, Qt::Key_Return);
    ui.settle();
    EXPECT_FALSE(ui.item("languagePicker"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("French"));

    module()->scaffold()->openPicker(TranslateScaffold::Pick::Source);
    ui.settle();
    type("qxz");
    QTest::keyClick(&view, Qt::Key_Return);
    ui.settle();
    EXPECT_TRUE(ui.item("languagePicker"));
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
    EXPECT_TRUE(escapeTaken());
    ui.settle();
    EXPECT_FALSE(ui.item("languagePicker"));
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
}
}
