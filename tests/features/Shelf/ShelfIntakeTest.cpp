/*
 * Checks how things get onto the shelf: dropped files, images and links, screenshots reported by a
 * source, and the folder source that finds those screenshots. The shelf tests feed it directly or
 * through the fake screenshot source and move the manual clock by hand. The folder source tests
 * use real files but send the change events themselves through a fake watcher. A file on disk
 * therefore goes unnoticed until an event or a listing brings it up, and the order of making files
 * and sending events is part of each test.
 */
#include "FakeFolderWatcher.h"
#include "FolderScreenshotSource.h"
#include "Log.h"
#include "ScreenshotNames.h"
#include "ShelfFixture.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {
// Makes the bytes a drop would carry, without touching the disk. The 6 × 4 size is read back later
// to show that the picture survived being saved.
QByteArray encoded(QColor color, const char *format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}

namespace shelfintake_tests {
class ShelfIntake : public ShelfFixture {
protected:
    // "Image <date> at <time>" of the test's clock, in local time.
    QString imageStem() const { return "Image " + time.now().toLocalTime().toString("yyyy-MM-dd 'at' HH.mm.ss"); }
    // Hidden files are included so that a leftover partial file with a leading dot would show up
    // too.
    QStringList dropsFolder() const { return QDir(files.drops).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(ShelfIntake, EachDroppedKindBecomesItsEntry)
{
    auto &s = loaded();
    const QString report = outside("report.pdf");
    using Kind = ShelfProvider::Kind;
    // The rows run in order on one shelf, so each expected list contains what the earlier rows
    // left there. A row cannot be moved or removed without changing those after it.
    struct Case {
        const char *name;
        QList<ShelfProvider> drop;
        bool accepted;
        QStringList shelved; // names, newest first, after the drop settled
    } cases[] = {
        {"nothing", {}, false, {}},
        {"a file by reference", {{Kind::file, QUrl::fromLocalFile(report), {}, {}}}, true, {"report.pdf"}},
        {"a missing file is taken but adds nothing",
         {{Kind::file, QUrl::fromLocalFile(dir.filePath("no.pdf")), {}, {}}},
         true,
         {"report.pdf"}},
        {"image data is saved as PNG",
         {{Kind::image, {}, encoded(Qt::red, "JPEG"), "image/jpeg"}},
         true,
         {imageStem() + ".png", "report.pdf"}},
        {"undecodable image data adds nothing",
         {{Kind::image, {}, "not a picture", "image/png"}},
         true,
         {imageStem() + ".png", "report.pdf"}},
        {"a web link is saved as a link file",
         {{Kind::url, QUrl("https://www.example.org/a/b?c=1"), {}, {}}},
         true,
         {"www.example.org.desktop", imageStem() + ".png", "report.pdf"}},
        {"the same host again gets a number",
         {{Kind::url, QUrl("http://www.example.org/other"), {}, {}}},
         true,
         {"www.example.org 2.desktop", "www.example.org.desktop", imageStem() + ".png", "report.pdf"}},
    };
    for (const Case &c : cases) {
        // The return value says only whether the drop was taken. A missing file or broken image
        // data still gives true and then adds nothing, so the outcome has to be read after
        // settle().
        EXPECT_EQ(s.addProviders(c.drop), c.accepted) << c.name;
        settle();
        EXPECT_EQ(names(), c.shelved) << c.name;
    }
    // Only what the shelf made lies in its folder, whole (no partial files left).
    EXPECT_EQ(dropsFolder(),
              (QStringList{imageStem() + ".png", "www.example.org 2.desktop", "www.example.org.desktop"}));
    const QImage saved(QDir(files.drops).filePath(imageStem() + ".png"), "PNG");
    EXPECT_EQ(saved.size(), QSize(6, 4));
    // The second link sits at index 0, so index 1 is the first one. Its file name holds only the
    // host, but the path and query survive in the file.
    EXPECT_EQ(ShelfManager::linkInFile(s.items().at(1).path), QUrl("https://www.example.org/a/b?c=1"));
}

TEST_F(ShelfIntake, TwoImagesInOneSecondKeepBothFiles)
{
    auto &s = loaded();
    // The clock stands still, so both images ask for the same name, and the second is saved before
    // the first has settled. The later one must not overwrite the earlier.
    s.saveDroppedImage(encoded(Qt::red, "PNG"));
    s.saveDroppedImage(encoded(Qt::blue, "PNG"));
    settle();
    ASSERT_EQ(s.count(), 2);
    // Which image finishes first is not fixed, so the colours are compared as a set and the names
    // after sorting.
    QSet<QRgb> colours;
    for (const ShelfItem &item : s.items())
        colours.insert(QImage(item.path).pixel(0, 0));
    EXPECT_EQ(colours, (QSet<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
    QStringList sorted = names();
    // A space sorts before a full stop, so the name ending in " 2.png" comes before the plain one.
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{imageStem() + " 2.png", imageStem() + ".png"}));
}

TEST_F(ShelfIntake, LinkFilesNameTheHostAndHoldOnlyWebLinks)
{
    EXPECT_EQ(ShelfManager::linkBaseName(QUrl("https://example.org/x")), "example.org");
    // A mail address has no host to name the file after, and a host of nothing but dots would make
    // no usable file name, so both fall back to "Link".
    EXPECT_EQ(ShelfManager::linkBaseName(QUrl("mailto:someone@example.org")), "Link");
    EXPECT_EQ(ShelfManager::linkBaseName(QUrl("https://..")), "Link");

    // A link with a line break cannot add a line of its own to the file.
    auto &s = loaded();
    s.saveWebLink(QUrl("https://example.org/a\nExec=/bin/sh"));
    settle();
    ASSERT_EQ(s.count(), 1);
    // Whole lines are compared. The text after the line break may still appear inside the URL
    // line, but it must not become an entry of its own.
    const QList<QByteArray> lines = TestFiles::readAll(s.items().first().path).split('\n');
    EXPECT_FALSE(lines.contains("Exec=/bin/sh"));
    EXPECT_TRUE(lines.contains("Type=Link"));

    // Each file breaks one rule: a scheme that runs script, a type other than Link, and a URL
    // pointing to a local file. The same path is rewritten every round, as opening it for writing
    // empties it first.
    for (const char *refused : {"[Desktop Entry]\nType=Link\nURL=javascript:alert(1)\n",
                                "[Desktop Entry]\nType=Application\nURL=https://example.org\n",
                                "[Desktop Entry]\nType=Link\nURL=file:///etc/passwd\n"}) {
        const QString path = file(QDir(files.drops).filePath("x.desktop"), refused);
        EXPECT_TRUE(ShelfManager::linkInFile(path).isEmpty()) << refused;
    }
}

TEST_F(ShelfIntake, OnlyScreenshotsNewerThanLaunchAreShelvedAfterTheirDelay)
{
    auto &s = loaded();
    s.startScreenshotWatcher();
    // A second start must not start the source again, which the count of one confirms.
    s.startScreenshotWatcher();
    EXPECT_EQ(screenshots.starts, 1);
    QSignalSpy flashes(&s, &ShelfManager::screenshotEvent);
    const QDateTime launch = time.now();
    // The files are really created, because an entry is added only if its file still exists when
    // the delay ends.
    const QString old = outside("Screenshot old.png");
    screenshots.gather({{old, launch.addDays(-1)}});

    // Already there at start: remembered, never shelved, however often it is reported.
    screenshots.find(old, launch.addSecs(10));
    // Older than the launch (copied into place).
    screenshots.find(outside("Screenshot copied.png"), launch.addSecs(-1));
    // Taken while the setting is off: not now, nor once it is on again.
    settings.setAutoShelfScreenshots(false);
    const QString whileOff = outside("Screenshot off.png");
    screenshots.find(whileOff, launch.addSecs(1));
    settings.setAutoShelfScreenshots(true);
    // Even with a later date the file stays ignored: having been reported while the setting was
    // off, it counts as known.
    screenshots.find(whileOff, launch.addSecs(2));
    // Gone before the delay ends.
    const QString deleted = outside("Screenshot deleted.png");
    screenshots.find(deleted, launch.addSecs(1));
    QFile::remove(deleted);
    // New: after 0.6 s, as a screenshot; one without a date counts as new.
    const QString fresh = outside("Screenshot fresh.png");
    const QString undated = outside("Screenshot undated.png");
    // Lets the deleted file's delay run out before the fresh ones are reported, so that the timing
    // below concerns only those.
    time.advance(1);
    screenshots.find(fresh, launch.addSecs(1));
    screenshots.find(undated, QDateTime());
    // Reported twice within its delay, yet it must give one entry.
    screenshots.find(fresh, launch.addSecs(1));
    // Stops 0.01 s before the delay ends, then steps 0.02 s across it: nothing at 0.59 s, both
    // files at 0.61 s. The zero count also shows that none of the earlier files got in.
    time.advance(ShelfManager::screenshotDelay - 0.01);
    EXPECT_EQ(s.count(), 0);
    time.advance(0.02);
    // Both become due together; the one reported later ends up in front.
    EXPECT_EQ(names(), (QStringList{"Screenshot undated.png", "Screenshot fresh.png"}));
    EXPECT_TRUE(s.items().first().isScreenshot);

    // Each ingested screenshot flashes once with its 48 × 36 pixel thumbnail.
    const auto flashRequest = std::find_if(thumbnailer.requests.begin(), thumbnailer.requests.end(),
                                           [](const auto &r) { return r.pixels == QSize(96, 72); });
    // A flash asks for twice 48 × 36, which tells its request apart from other thumbnail requests.
    // Without a match the index computed below would lie outside the list.
    ASSERT_NE(flashRequest, thumbnailer.requests.end());
    thumbnailer.answer(int(flashRequest - thumbnailer.requests.begin()), FakeThumbnailer::picture(Qt::red));
    // Two screenshots came in but only one flash request was answered, so there is one signal: the
    // flash waits for its thumbnail.
    ASSERT_EQ(flashes.count(), 1);
    EXPECT_FALSE(flashes.at(0).at(0).value<QImage>().isNull());
}

TEST_F(ShelfIntake, ACaptureShelvedTwiceIsOneScreenshotEntryAndFlashesFollowTheSetting)
{
    auto &s = loaded();
    QSignalSpy flashes(&s, &ShelfManager::screenshotEvent);
    const QString capture = owned("Screenshot 2026-05-01 at 09.00.00.png");
    // Added as an ordinary file first, so the two captures that follow meet an existing entry and
    // must not add another or change its kind.
    s.add({capture}, false);
    s.ingestCapture(capture);
    s.ingestCapture(capture);
    ASSERT_EQ(s.count(), 1);
    EXPECT_FALSE(s.items().first().isScreenshot) << "the entry keeps what it first came in as";
    // The size is read again each round, so a request made while another is being answered gets
    // its answer too.
    for (int i = 0; i < thumbnailer.requests.size(); ++i)
        thumbnailer.answer(i, QImage());
    EXPECT_EQ(flashes.count(), 2) << "a flash for each capture, with no picture when none could be made";
    EXPECT_TRUE(flashes.at(1).at(0).value<QImage>().isNull());

    settings.setScreenshotFlash(false);
    s.ingestCapture(owned("Screenshot two.png"));
    EXPECT_TRUE(s.items().first().isScreenshot);
    // This also answers the older requests a second time. The count staying at two shows that
    // neither those repeats nor the new capture cause a flash.
    for (int i = 0; i < thumbnailer.requests.size(); ++i)
        thumbnailer.answer(i, QImage());
    EXPECT_EQ(flashes.count(), 2);
}

TEST_F(ShelfIntake, TheFolderSourceReportsNewScreenshotsAfterTheOnesThere)
{
    const QString pictures = dir.filePath("Pictures");
    const QString shots = pictures + "/Screenshots";
    QDir().mkpath(pictures);
    file(pictures + "/Screenshot from 2026-04-30 10-00-00.png");
    file(pictures + "/holiday.png");
    FakeFolderWatcher watcher;
    // Tells the fake to treat this folder as absent, so watching it fails until the list is
    // cleared.
    watcher.missing << shots;
    FolderScreenshotSource source(watcher, pictures);
    // Both signals write into one list, so the order between the first listing and later finds can
    // be checked.
    QList<QStringList> seen; // one list per signal: "gathered: …" or the found path
    QObject::connect(&source, &ScreenshotSource::gathered, [&](const QList<ScreenshotSource::File> &files) {
        QStringList names{"gathered"};
        for (const auto &f : files)
            names << QFileInfo(f.path).fileName();
        seen << names;
    });
    QObject::connect(&source, &ScreenshotSource::found,
                     [&](const ScreenshotSource::File &f) { seen << QStringList{QFileInfo(f.path).fileName()}; });
    source.start();
    EXPECT_TRUE(watcher.isWatching(pictures));
    EXPECT_FALSE(watcher.isWatching(shots));

    // Reported before the list of those there is in: held until after it.
    file(pictures + "/Screenshot early.png");
    // Sent before the event loop has run again, so the first listing cannot have been delivered
    // yet.
    watcher.send(pictures, "Screenshot early.png", FolderWatcher::Change::written);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 10000));
    ASSERT_EQ(seen.size(), 2);
    // Checked with contains because the early file was made while the listing was under way and
    // may or may not be in it.
    EXPECT_TRUE(seen[0].contains("Screenshot from 2026-04-30 10-00-00.png"));
    EXPECT_FALSE(seen[0].contains("holiday.png"));
    EXPECT_EQ(seen[1], QStringList{"Screenshot early.png"});

    // Only complete files named like screenshots; the Screenshots folder once it appears.
    watcher.send(pictures, "Screenshot half.png", FolderWatcher::Change::created);
    // The file above was only created, so it may still be half written; this one is complete but
    // has the wrong name. Neither is reported.
    watcher.send(pictures, "notes.png", FolderWatcher::Change::written);
    watcher.missing.clear();
    // The last argument marks the event as being about a folder. The missing list is cleared
    // first, since the source tries to watch the folder as soon as it hears of it.
    watcher.send(pictures, "Screenshots", FolderWatcher::Change::created, true);
    EXPECT_TRUE(watcher.isWatching(shots));
    watcher.send(shots, "Screenshot From 2026-05-01 09-00-01.png",
                 FolderWatcher::Change::created | FolderWatcher::Change::written);
    // Two lists from before and one new: the unfinished file and notes.png added none.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[2], QStringList{"Screenshot From 2026-05-01 09-00-01.png"});
}

TEST_F(ShelfIntake, AMissingPicturesFolderIsAwaitedThroughItsNearestParent)
{
    // Neither Media nor Media/Pictures exists at start; home does.
    const QString home = dir.filePath("home");
    const QString media = home + "/Media";
    const QString pictures = media + "/Pictures";
    QDir().mkpath(home);
    FakeFolderWatcher watcher;
    // With all three levels absent, the nearest folder left to watch is home.
    watcher.missing << media << pictures << pictures + "/Screenshots";
    QStringList logged;
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    // The sink is shared by the whole program and captures a local variable, so it must be reset
    // before this test returns, even when an assertion ends it early.
    const auto restore = qScopeGuard([] { Log::setSinkForTesting({}); });
    FolderScreenshotSource source(watcher, pictures);
    QStringList found;
    bool gathered = false;
    QObject::connect(&source, &ScreenshotSource::gathered, [&] { gathered = true; });
    QObject::connect(&source, &ScreenshotSource::found,
                     [&](const ScreenshotSource::File &f) { found << QFileInfo(f.path).fileName(); });
    source.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gathered; }, 10000));
    EXPECT_TRUE(watcher.isWatching(home));
    EXPECT_FALSE(watcher.isWatching(pictures));

    // One level at a time; the folder arrives with a screenshot already in it.
    QDir().mkpath(media);
    // The disk and the fake's idea of it are separate. Both have to be brought up to date before
    // the event is sent, or the source's attempt to watch the new folder fails.
    watcher.missing.removeAll(media);
    watcher.send(home, "Media", FolderWatcher::Change::created, true);
    EXPECT_TRUE(watcher.isWatching(media));
    watcher.send(home, "Other", FolderWatcher::Change::created, true);
    // Creates the folder along with the file. No event is ever sent for this screenshot, so only a
    // listing made when the folder turns up can find it.
    file(pictures + "/Screenshot moved in.png");
    watcher.missing.removeAll(pictures);
    watcher.send(media, "Pictures", FolderWatcher::Change::created, true);
    EXPECT_TRUE(watcher.isWatching(pictures));
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.size() == 1; }, 10000));
    EXPECT_EQ(found, QStringList{"Screenshot moved in.png"});
    file(pictures + "/Screenshot new.png");
    watcher.send(pictures, "Screenshot new.png", FolderWatcher::Change::written);
    // No waiting is needed here: once the listing is done, an event is passed on straight away.
    EXPECT_EQ(found.size(), 2);
    EXPECT_EQ(logged.size(), 1) << "said once, not per level";
    EXPECT_TRUE(logged.value(0).contains(pictures)) << logged.value(0).toStdString();

    // Removed and made again: awaited again.
    watcher.missing << pictures;
    // The folder stays on disk; only the watcher says it is gone. The source must then go back to
    // watching its parent.
    watcher.remove(pictures);
    EXPECT_TRUE(watcher.isWatching(media));
    watcher.missing.removeAll(pictures);
    watcher.send(media, "Pictures", FolderWatcher::Change::created, true);
    EXPECT_TRUE(watcher.isWatching(pictures));
    // Each round lets pool work end and then delivers its result, which may start more work.
    // Without this, the next event could be held behind a listing still running.
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    file(pictures + "/Screenshot again.png");
    watcher.send(pictures, "Screenshot again.png", FolderWatcher::Change::written);
    // Looks only at the last name, so whether older screenshots are reported again after the
    // folder's return is left open.
    EXPECT_EQ(found.last(), "Screenshot again.png");
}

TEST_F(ShelfIntake, TheFolderSourceListsAgainWhenEventsWereLost)
{
    const QString pictures = dir.filePath("Pictures");
    const QString shots = pictures + "/Screenshots";
    QDir().mkpath(pictures);
    file(pictures + "/Screenshot old.png");
    FakeFolderWatcher watcher;
    FolderScreenshotSource source(watcher, pictures);
    bool gathered = false;
    QStringList found;
    QObject::connect(&source, &ScreenshotSource::gathered, [&] { gathered = true; });
    QObject::connect(&source, &ScreenshotSource::found, [&](const ScreenshotSource::File &f) {
        // Some file systems keep no birth time, so a missing date is accepted only when the file
        // itself has none.
        EXPECT_TRUE(f.created.isValid() || !QFileInfo(f.path).birthTime().isValid()) << f.path.toStdString();
        found << QFileInfo(f.path).fileName();
    });
    source.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gathered; }, 10000));
    file(pictures + "/Screenshot seen.png");
    watcher.send(pictures, "Screenshot seen.png", FolderWatcher::Change::written);

    // Lost events: a new screenshot in each folder (the Screenshots folder itself among them)
    // and a picture of another name. One listing finds the two, not what was known.
    QDir().mkpath(shots);
    file(pictures + "/Screenshot lost.png");
    file(shots + "/Screenshot also lost.png");
    file(pictures + "/holiday.png");
    watcher.overflow();
    watcher.overflow(); // during the listing: one more after it
    // "Screenshot seen.png" is already in the list, so the two lost ones bring it to three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.size() >= 3; }, 10000));
    for (int i = 0; i < 3; ++i) { // the second listing, if any, runs to its end
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // The exact list shows that the second listing repeated nothing and that neither the old
    // screenshot nor holiday.png was reported.
    EXPECT_EQ(found, (QStringList{"Screenshot seen.png", "Screenshot lost.png", "Screenshot also lost.png"}));
    // No event ever announced this folder, so it was the listing that got it watched.
    EXPECT_TRUE(watcher.isWatching(shots));
}

TEST_F(ShelfIntake, ScreenshotNamesFollowTheDesktopsTools)
{
    // Separators, capitals, language and image type all vary; the names are decoded as UTF-8
    // because one has accents and a curly apostrophe.
    for (const char *name : {"Screenshot from 2026-05-01 09-00-00.png", "Screenshot_20260501_090000.png",
                             "Screenshot_2026-05-01_09-00-00.jpg", "Bildschirmfoto vom 2026-05-01.png",
                             "Capture d’écran du 2026-05-01.png", "screenshot.webp"})
        EXPECT_TRUE(ScreenshotNames::matches(QString::fromUtf8(name))) << name;
    // Each name fails in its own way: another word, not an image extension, a leading dot, the
    // word not at the start, and no extension.
    for (const char *name :
         {"holiday.png", "Screenshot.txt", ".Screenshot from x.png", "My Screenshot.png", "Screenshot"})
        EXPECT_FALSE(ScreenshotNames::matches(QString::fromUtf8(name))) << name;
}

TEST_F(ShelfIntake, FirefoxLinkDragsAreLinks)
{
    QMimeData data;
    const QString moz = QStringLiteral("https://example.org/page\nThe page");
    // The format is UTF-16 text with the address on the first line and the title on the second.
    // Each code unit takes two bytes, so the byte count is twice the string's size.
    data.setData("text/x-moz-url", QByteArray(reinterpret_cast<const char *>(moz.utf16()), moz.size() * 2));
    const QList<ShelfProvider> providers = ShelfProvider::fromMimeData(data);
    ASSERT_EQ(providers.size(), 1);
    EXPECT_EQ(providers[0].kind, ShelfProvider::Kind::url);
    EXPECT_EQ(providers[0].url, QUrl("https://example.org/page"));
    QMimeData odd;
    // Three bytes cannot be split into two-byte units, so the data is dropped and no provider
    // comes out.
    odd.setData("text/x-moz-url", "abc"); // not UTF-16
    EXPECT_TRUE(ShelfProvider::fromMimeData(odd).isEmpty());
}
}
