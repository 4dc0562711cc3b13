#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "TranslateScaffold.h"
#include "TranslationEngineModel.h"
#include "TranslationModule.h"
#include "../../features/Translation/TranslationFixture.h"

#include <QFile>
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
        QFile host(f.dir.filePath(QStringLiteral("Host.qml")));
        ASSERT_TRUE(host.open(QIODevice::WriteOnly));
        host.write(R"(
import QtQuick
import Halyn
import Halyn.Ui
Item {
    width: 560
    height: 262
    TranslationView { anchors.fill: parent }
}
)");
        host.close();
        f.service.onDeviceAvailable = [] { return false; };
        registerHalynQmlTypes();
        addHalynImportPaths(*view.engine());
        FeatureRegistry::of(view.engine()).install(&f.service);
        view.setSource(QUrl::fromLocalFile(host.fileName()));
        ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        settle();
    }
    void TearDown() override { releaseQuickContent(view); }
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
    QQuickView view;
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
