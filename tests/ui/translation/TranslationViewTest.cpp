#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "TranslateScaffold.h"
#include "TranslationEngineModel.h"
#include "TranslationModule.h"
#include "../../features/Translation/TranslationFixture.h"
#include "QuickViewHarness.h"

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
        ASSERT_TRUE(ui.loadHost(host));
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
}
