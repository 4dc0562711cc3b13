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
        f.service.onDeviceAvailable = [] { return false; };
        ui.install(&f.service);
        ASSERT_TRUE(ui.loadHost(host, QuickViewHarness::Show::Active));
        settle();
    }
    void settle()
    {
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QQuickItem *item(const QString &name, QQuickItem *root = nullptr)
    {
        root = root ? root : view.contentItem();
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = item(name, child))
                return found;
        return nullptr;
    }
    // As the panel's window asks: an Escape no item takes closes the whole panel.
    bool escapeTaken()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        press.ignore();
        QCoreApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
        return press.isAccepted();
    }
    void type(const QByteArray &text)
    {
        for (const char c : text)
            QTest::keyClick(&view, c);
        settle();
    }
    TranslationModule *module() { return item("translationView")->property("module").value<TranslationModule *>(); }
    QString pill(const char *name)
    {
        QQuickItem *p = item(QString::fromLatin1(name));
        return p ? p->property("label").toString() : QString();
    }

    TranslationFixture f;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(TranslationViewTest, AnUnrelatedAnnouncementKeepsTheTextsAnEngineChangeStartsFresh)
{
    ASSERT_TRUE(item("translationView"));
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("German"));
    EXPECT_EQ(item("engineBadge")->childItems().last()->property("text").toString(), QStringLiteral("Online"));
    module()->engine()->setSource(QStringLiteral("Hello"));
    module()->scaffold()->openPicker(TranslateScaffold::Pick::Target);
    settle();
    ASSERT_TRUE(item("languagePicker"));
    module()->scaffold()->pick(QStringLiteral("French"));
    settle();
    EXPECT_FALSE(item("languagePicker"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("French"));

    f.store.setLLMModel(QStringLiteral("llama3"));
    settle();
    EXPECT_EQ(module()->engine()->source(), QStringLiteral("Hello"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("French"));

    f.store.setTranslationEngine(IntegrationsStore::TranslationEngine::CustomLLM);
    settle();
    EXPECT_TRUE(module()->engine()->source().isEmpty());
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("German"));
    EXPECT_EQ(item("engineBadge")->childItems().last()->property("text").toString(), QStringLiteral("Your model"));
}

// The language search: Return picks the first match (drawn highlighted) once something is
// typed, and nothing without a match; Escape closes the list and goes no further, so the
// panel under it stays open.
TEST_F(TranslationViewTest, ReturnPicksTheFirstMatchAndEscapeClosesOnlyTheList)
{
    module()->scaffold()->openPicker(TranslateScaffold::Pick::Target);
    settle();
    ASSERT_TRUE(item("languageSearch"));
    EXPECT_TRUE(item("languageSearch")->hasActiveFocus());
    QTest::keyClick(&view, Qt::Key_Return);
    settle();
    EXPECT_TRUE(item("languagePicker")) << "nothing typed, nothing picked";

    type("fre");
    ASSERT_TRUE(item("languageRow:French"));
    EXPECT_TRUE(item("languageRow:French")->property("primed").toBool());
    QTest::keyClick(&view, Qt::Key_Return);
    settle();
    EXPECT_FALSE(item("languagePicker"));
    EXPECT_EQ(pill("targetPill"), QStringLiteral("French"));

    module()->scaffold()->openPicker(TranslateScaffold::Pick::Source);
    settle();
    type("qxz");
    QTest::keyClick(&view, Qt::Key_Return);
    settle();
    EXPECT_TRUE(item("languagePicker"));
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
    EXPECT_TRUE(escapeTaken());
    settle();
    EXPECT_FALSE(item("languagePicker"));
    EXPECT_EQ(pill("sourcePill"), QStringLiteral("Auto"));
}
}
