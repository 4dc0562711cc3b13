#include "FakeMouseButtons.h"
#include "FakePlatformLayers.h"
#include "PanelWorld.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "expanded/ExpandedPanel.h"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>
#include <gtest/gtest.h>
#include <memory>

// Qt Quick Controls register about 2,000 types and map their libraries the first time a QML file
// that names one of their types is compiled, and they stay for the rest of the process. A module
// view that names one makes every later opening pay for them, so each tab's view is opened here
// in a process of its own (ctest runs every case alone) and must leave Controls unregistered.
namespace {
int controlsTypeId()
{
    return qmlTypeId("QtQuick.Templates", 2, 0, "Control");
}

std::string tabName(const testing::TestParamInfo<NotchTab> &info)
{
    return QMetaEnum::fromType<NotchTab>().valueToKey(int(info.param));
}
}

namespace modules_without_controls_tests {

class ModuleWithoutControls : public ::testing::TestWithParam<NotchTab>, protected PanelWorld {
protected:
    void TearDown() override { releaseQuickContent(view); }

    QQuickView view;
};

TEST_P(ModuleWithoutControls, OpeningItsTabLeavesQtQuickControlsUnloaded)
{
    const NotchTab tab = GetParam();
    // Run alone, as ctest does: an earlier case in this process would have decided it already.
    ASSERT_EQ(controlsTypeId(), -1) << "Qt Quick Controls were loaded before this tab opened";

    ASSERT_EQ(showExpandedView(view, tab).toStdString(), "");

    // The tab's own module shows: its routed view, or the empty state of a module not built.
    auto *shown = findItem(view.rootObject(), "moduleRouter")->property("module").value<QQuickItem *>();
    ASSERT_TRUE(shown);
    auto *panel = qobject_cast<ExpandedPanel *>(view.rootObject()->property("panel").value<QObject *>());
    ASSERT_TRUE(panel);
    const QUrl routed = panel->moduleUrl(int(tab));
    if (!routed.isEmpty())
        EXPECT_EQ(QQmlEngine::contextForObject(shown)->baseUrl(), routed);
    else
        EXPECT_EQ(shown->objectName(), "emptyModule");

    EXPECT_EQ(controlsTypeId(), -1) << "a file this module's view compiles names a Qt Quick Controls type";
}

INSTANTIATE_TEST_SUITE_P(EveryTab, ModuleWithoutControls, testing::ValuesIn(Tabs::allCases()), tabName);

// The check itself: naming one Controls type is enough to register them all.
TEST(ModuleWithoutControlsCheck, SeesControlsOnceAFileNamesOne)
{
    ASSERT_EQ(controlsTypeId(), -1);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport QtQuick.Controls.Basic\nItem { property Component c: Component { Label {} } }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_NE(controlsTypeId(), -1);
}

}
