/*
 * Sends drag and drop events to the complete notch panel and checks how the view model and the
 * shelf respond. SetUp registers the features with the view's engine, opens the panel on Notes and
 * loads the root view at the panel's size. An accepted drag switches to the shelf tab and holds
 * the panel open until the drop, which stores the file; a drag of unknown data changes nothing.
 * The shelf is real, but its clipboard, thumbnailer, screenshots and clocks are fakes.
 */
#include "FakeMouseButtons.h"
#include "FakeScreenshotSource.h"
#include "FakeSystemClipboard.h"
#include "FakeThumbnailer.h"
#include "FeatureRegistry.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MusicManager.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "FakeUPowerClient.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "UserDefaults.h"
#include "QuickViewHarness.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace paneldrop_tests {

// The whole panel, open on another module, with the real shelf behind it.
class PanelDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        FeatureRegistry &features = FeatureRegistry::of(view.engine());
        features.install<SettingsStore>(&settings);
        features.install<MusicManager>(&music);
        features.install<PowerMonitor>(&power);
        features.install(&coordinator);
        features.install(&shelf);
        shelf.load();
        // Starting on Notes makes the switch to the shelf visible. The panel is opened before its
        // size is read for the view below.
        vm.open(NotchTab::Notes);
        view.setInitialProperties({{"vm", QVariant::fromValue<QObject *>(&vm)}});
        view.resize(vm.panelSize().toSize());
        ASSERT_TRUE(ui.load(QStringLiteral("notch/NotchRootView")));
    }

    // Creates a one-byte file in the temporary directory, so that the dropped URL names something
    // that exists. The file is closed when f goes out of scope, before the caller uses the path.
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    // Where the panel's header is: the top of the open body, far from the shelf's own zone.
    QPoint header() const { return QPoint(int(vm.panelSize().width() / 2), 12); }

    // Declared first, so it is destroyed last: the defaults, the shelf file and the drop folder
    // lie inside it.
    QTemporaryDir dir;
    ::UserDefaults defaults{dir.filePath("defaults.json")};
    SettingsStore settings{defaults};
    ManualScheduler time;
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry{QRectF(0, 0, 1920, 1080), NotchGeometry::plainNotchWidth, NotchGeometry::plainNotchHeight, false},
        time, buttons};
    MusicManager music;
    FakeUPowerClient upower;
    FakeKeepAwakeLock keepAwake;
    PowerMonitor power{upower, keepAwake};
    LiveActivityCoordinator coordinator{time};
    FakeSystemClipboard clipboard;
    FakeThumbnailer thumbnailer;
    FakeScreenshotSource screenshots;
    ShelfManager shelf{nullptr,
                       {clipboard, thumbnailer, screenshots, time, time},
                       {dir.filePath("shelf.json"), dir.filePath("ShelfDrops")}};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(PanelDrop, AFileDroppedOnTheHeaderLandsOnTheShelfAndTheDragHoldsThePanel)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file("report.pdf"))});
    // The event keeps a pointer to the mime data and does not own it, so files has to outlive both
    // events.
    QDragEnterEvent enter(header(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the results can be checked on the next lines.
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(vm.dragHeld());
    EXPECT_EQ(vm.tab(), NotchTab::Shelf);

    // The pointer leaving the window during the drag does not close the panel under it.
    vm.mouseExited();
    time.advance(5);
    EXPECT_TRUE(vm.isOpen());

    QDropEvent drop(QPointF(header()), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Fatal on a mismatch, because first() below needs a non-empty list.
    ASSERT_EQ(shelf.count(), 1);
    EXPECT_EQ(QFileInfo(shelf.items().first().path).fileName(), QStringLiteral("report.pdf"));
    EXPECT_FALSE(vm.dragHeld());
}

TEST_F(PanelDrop, ADragTheShelfCannotTakeIsRefusedAndHoldsNothing)
{
    QMimeData other;
    other.setData("application/x-unknown", "?");
    QDragEnterEvent enter(header(), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(vm.dragHeld());
    // A refused drag must not switch tabs either, or the user would lose the module they were in.
    EXPECT_EQ(vm.tab(), NotchTab::Notes);
}

}
