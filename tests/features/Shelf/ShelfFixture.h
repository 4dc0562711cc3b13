/*
 * Gives each shelf test a real ShelfManager whose clipboard, thumbnails, screenshots and clock are
 * controlled by the test. SetUp() fixes the time and makes the folders but creates no shelf; a
 * test calls loaded() or make() for that, then adds files and calls settle() before reading
 * results that are produced in the background.
 */
#pragma once

#include "FakeScreenshotSource.h"
#include "FakeSystemClipboard.h"
#include "FakeThumbnailer.h"
#include "ManualScheduler.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

// A real shelf over fakes, with its file and drops folder in a temporary folder.
class ShelfFixture : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it while they initialise. It is also
    // destroyed last, so the folder is removed only after the shelf is gone.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    FakeSystemClipboard clipboard;
    FakeThumbnailer thumbnailer;
    FakeScreenshotSource screenshots;
    ManualScheduler time;
    ShelfManager::Files files{dir.filePath(QStringLiteral("shelf.json")), dir.filePath(QStringLiteral("ShelfDrops"))};
    std::unique_ptr<ShelfManager> shelf;
    // Declared after the shelf, so it goes before the model it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;

    // The shelf's file is written on the pool: done before its folder goes.
    ~ShelfFixture() override { QThreadPool::globalInstance()->waitForDone(); }

    void SetUp() override
    {
        // The clock moves only when a test advances it, so names containing the time can be
        // predicted.
        time.setNow(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));
        QDir().mkpath(files.drops);
        QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
    }

    ShelfManager &make()
    {
        shelf = std::make_unique<ShelfManager>(
            &settings, ShelfManager::Services{clipboard, thumbnailer, screenshots, time, time}, files);
        // Checks the model on every change; in Fatal mode an inconsistency aborts the test program
        // instead of being logged.
        tester = std::make_unique<QAbstractItemModelTester>(shelf->itemModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        return *shelf;
    }
    ShelfManager &loaded()
    {
        make().load();
        return *shelf;
    }

    // A file with content at `name` inside the test folder (or an absolute path).
    QString file(const QString &name, const QByteArray &content = "x")
    {
        const QString path = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Puts the file in the shelf's own drops folder, while outside() makes one that belongs to the
    // user.
    QString owned(const QString &name) { return file(QDir(files.drops).filePath(name)); }
    QString outside(const QString &name) { return file(QStringLiteral("elsewhere/") + name); }

    QStringList names() const
    {
        QStringList list;
        for (const ShelfItem &item : shelf->items())
            list << QFileInfo(item.path).fileName();
        return list;
    }
    // Lets thread-pool work (image conversion, file writes) come back.
    void settle()
    {
        // Keeps the event loop running while it waits, since results from the pool are delivered
        // through it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shelf->hasPendingWork(); }, 10000));
    }
};
