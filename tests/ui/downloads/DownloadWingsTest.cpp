/*
 * Loads the finished-download trailing view in a Quick view with a chosen file name, then reads
 * its text items to check how they share the wing's width. SetUp installs the monitor in the
 * harness before a test calls show(), which hands back the root item that the checks search by
 * object name.
 */
#include "DownloadManager.h"
#include "FakeFolderWatcher.h"
#include "FeatureRegistry.h"
#include "HeldRunner.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace downloadwings_tests {

// The finished download's trailing wing, over the real monitor.
class DownloadWings : public ::testing::Test {
protected:
    void SetUp() override { ui.install(&monitor); }

    QQuickItem *show(const QString &name)
    {
        // Set before the load, because QQuickView applies initial properties only while it creates
        // the root object.
        view.setInitialProperties({{"name", name}});
        // A failed load is recorded without stopping here, so callers assert the returned root
        // before using it.
        EXPECT_TRUE(ui.load(QStringLiteral("downloads/DownloadDoneTrailing")));
        return view.rootObject();
    }

    // Declaration order matters: monitor takes folders and time by reference, and view binds to a
    // member of ui, so each must follow what it uses.
    ManualScheduler time;
    FakeFolderWatcher folders;
    DownloadManager monitor{nullptr, folders, std::make_shared<HeldRunner>(), time, QStringLiteral("/nonexistent")};
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

TEST_F(DownloadWings, TheWordStaysWholeAndALongNameLosesOnlyItsMiddle)
{
    struct Case {
        QString name;
        bool nameElided;
    } cases[] = {
        {QStringLiteral("quarterly report 2026.pdf"), true},
        {QStringLiteral("a-very-long-file-name-from-a-browser-download-1234567890.tar.gz"), true},
        {QStringLiteral("a.pdf"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QQuickItem *root = show(c.name);
        ASSERT_TRUE(root);
        QQuickItem *word = findItem(root, "doneWord");
        QQuickItem *name = findItem(root, "doneName");
        ASSERT_TRUE(word && name);
        // The separator is part of the word's own text, so it has to disappear when there is no
        // name.
        EXPECT_EQ(word->property("text").toString(), QStringLiteral("Downloaded · "));
        EXPECT_FALSE(word->property("truncated").toBool());
        EXPECT_EQ(name->property("truncated").toBool(), c.nameElided);
        // Holds for "a.pdf" too: the elide mode is set even when nothing is cut.
        EXPECT_EQ(name->property("elide").toInt(), int(Qt::ElideMiddle));
        // Room for a readable start and end of the name, inside the wing.
        EXPECT_GE(name->width(), 24.0);
        EXPECT_LE(root->implicitWidth(), DownloadManager::doneWingWidth - 12);
        // Clearing the source deletes the root, so root, word and name must not be used past this
        // point.
        view.setSource(QUrl());
    }
}

TEST_F(DownloadWings, WithoutANameTheWordStandsAlone)
{
    QQuickItem *root = show(QString());
    ASSERT_TRUE(root);
    EXPECT_EQ(findItem(root, "doneWord")->property("text").toString(), QStringLiteral("Downloaded"));
    EXPECT_FALSE(findItem(root, "doneName"));
}

}
