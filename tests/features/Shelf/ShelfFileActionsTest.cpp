/*
 * Exercises the shelf's file actions on real files in a temporary folder and checks three things
 * afterwards: the disk, the order of the shelf, and what the fake opener and picker recorded. Most
 * tests call ready(), which loads the shelf and builds the actions over it, then add files, turn a
 * path into an id with idOf() and start an action. Compressing, converting, moving and copying may
 * end later, so finish() has to run before their results are read. Newer entries come first on the
 * shelf, and many checks rely on that order.
 */
#include "FakeFolderPicker.h"
#include "FakeProcessRunner.h"
#include "FakeUrlOpener.h"
#include "DesktopEntries.h"
#include "ProcessRunner.h"
#include "ShelfActions.h"
#include "ShelfFileActions.h"
#include "ShelfFiles.h"
#include "ShelfFixture.h"
#include "JsonCoding.h"
#include "TestFiles.h"

#include <QImage>
#include <QImageWriter>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {
QString picture(const QString &path, const char *format)
{
    // QImage leaves new pixels uninitialised, hence the fill. The odd 5 × 3 size is what the
    // convert test reads back to know that the picture itself came through.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// The names inside a zip archive, as unzip lists them.
QStringList zipEntries(const QString &archive)
{
    // No shell is involved, so the archive path needs no quoting. If unzip cannot start or gives
    // no output within ten seconds, the list comes back empty or short and the caller's comparison
    // fails.
    QProcess unzip;
    unzip.start("unzip", {"-Z1", archive});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
}

namespace shelffileactions_tests {
// The fixture has the same name as the class it tests. Inside this namespace the plain name means
// the fixture, so the class under test must be written with a leading ::.
class ShelfFileActions : public ShelfFixture {
protected:
    ::ProcessRunner runner{time};
    FakeUrlOpener opener;
    DesktopEntries entries;
    FakeFolderPicker picker;
    // Declared after the runner, opener, entries and picker members, so it is destroyed before
    // them; the shelf lives in the base class and goes later still.
    std::unique_ptr<::ShelfFileActions> actions;

    ::ShelfFileActions &ready(ProcessRunner &with)
    {
        // The shelf must exist before it is dereferenced on the next line. loaded() makes a new
        // ShelfManager each time, so calling ready() again would destroy the shelf that the
        // current actions were built on.
        loaded();
        actions = std::make_unique<::ShelfFileActions>(*shelf, with, opener, entries, picker);
        return *actions;
    }
    ::ShelfFileActions &ready() { return ready(runner); }
    // Actions take ids, while tests know paths. The match is on the exact path and gives an empty
    // string when no entry has it, so look the id up while the file is still on the shelf.
    QString idOf(const QString &path) const
    {
        for (const ShelfItem &item : shelf->items())
            if (item.path == path)
                return JsonCoding::uuidString(item.id);
        return {};
    }
    // Runs the event loop until the actions report no pending work, for at most 20 seconds. It
    // waits for the actions; settle() in the base class waits for the shelf's own work.
    void finish()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !actions->hasPendingWork(); }, 20000));
    }
};

// Three files occupy names beforehand. For report.pdf the archive would be report.zip, but that
// and "report 2.zip" are taken, so the answer is "report 3.zip". For a.b.c only the .c file
// exists, so a.b.zip is free and gets no number.
TEST_F(ShelfFileActions, FreeNamesCountUpAndKeepTheLastExtension)
{
    // The trailing slash matters, since the names below are appended to this string directly.
    const QString d = dir.filePath("elsewhere/");
    outside("report.zip");
    outside("report 2.zip");
    outside("a.b.c");
    // The last three rows hold the edge cases: no dot at all, a leading dot that belongs to the
    // name, and a dot in a folder's name. Splitting "/x.y/notes" at the last dot of the whole path
    // would wrongly cut inside the folder.
    struct Case {
        QString path;
        QString base;
        QString ext;
        QString unique;
    } cases[] = {
        {d + "report.pdf", d + "report", "pdf", d + "report 3.zip"},
        {d + "a.b.c", d + "a.b", "c", d + "a.b.zip"},
        {d + "archive.tar.gz", d + "archive.tar", "gz", d + "archive.tar.zip"},
        {d + "notes", d + "notes", "", d + "notes.zip"},
        {d + ".profile", d + ".profile", "", d + ".profile.zip"},
        {"/x.y/notes", "/x.y/notes", "", "/x.y/notes.zip"},
    };
    for (const Case &c : cases) {
        const auto [base, ext] = ShelfActions::splitExtension(c.path);
        EXPECT_EQ(base, c.base) << qPrintable(c.path);
        EXPECT_EQ(ext, c.ext) << qPrintable(c.path);
        EXPECT_EQ(ShelfActions::zipCall(c.path).destination, c.unique) << qPrintable(c.path);
    }
    // Numbering starts at 2 and goes before the extension: a.b.c exists, so the next free name is
    // "a.b 2.c".
    EXPECT_EQ(ShelfFiles::uniquePath(d + "a.b", "c"), d + "a.b 2.c");
    // A free name is returned as it is, and an empty extension adds no trailing dot.
    EXPECT_EQ(ShelfFiles::uniquePath(d + "fresh", ""), d + "fresh");
}

TEST_F(ShelfFileActions, CompressingAFolderKeepsItAsTheArchivesTopEntry)
{
    auto &a = ready();
    // The leading dash is deliberate: zip would read a bare "-Photos" as options. The entry names
    // listed below also start at the folder itself, not at the temporary path above it.
    file("elsewhere/-Photos/one.png");
    file("elsewhere/-Photos/deep/two.png");
    const QString photos = dir.filePath("elsewhere/-Photos");
    shelf->add({photos}, false);
    a.compress(idOf(photos));
    finish();
    ASSERT_EQ(shelf->count(), 2);
    EXPECT_EQ(names(), (QStringList{"-Photos.zip", "-Photos"})) << "the archive joins at the front; the folder stays";
    QStringList listed = zipEntries(shelf->items().first().path);
    // zip stores entries in the order it walks the folder, which depends on the file system, so
    // the list is sorted before comparing.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"-Photos/", "-Photos/deep/", "-Photos/deep/two.png", "-Photos/one.png"}));
}

TEST_F(ShelfFileActions, AFailedCompressLeavesNoArchive)
{
    // This runner only records calls, so zip never runs and the test decides when and how the call
    // ends.
    FakeProcessRunner fake;
    auto &a = ready(fake);
    const QString report = outside("report.pdf");
    shelf->add({report}, false);
    a.compress(idOf(report));
    ASSERT_EQ(fake.calls().size(), 1);
    const auto &call = fake.calls()[0];
    EXPECT_EQ(call.program, "zip");
    EXPECT_EQ(call.options.workingFolder, QFileInfo(report).absolutePath());
    // The file is named relative to the working folder, which keeps its path out of the archive,
    // and "--" ends the options so that a name beginning with a dash is still taken as a file.
    EXPECT_EQ(call.arguments.mid(call.arguments.size() - 2), (QStringList{"--", "report.pdf"}));
    // Written only after compress() has picked its destination. Had the file been there earlier,
    // report.zip would have counted as taken and the archive would have been "report 2.zip".
    file("elsewhere/report.zip", "half an archive");
    // Ending the call without a result counts as a failure: the partial archive is deleted and no
    // entry joins the shelf.
    fake.finish(0, std::nullopt);
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere/report.zip")));
    EXPECT_EQ(names(), QStringList{"report.pdf"});
}

TEST_F(ShelfFileActions, ConvertWritesANewFileBesideTheImage)
{
    auto &a = ready();
    const QString photo = picture(dir.filePath("elsewhere/photo.png"), "PNG");
    const QString scan = picture(dir.filePath("elsewhere/scan.tiff"), "TIFF");
    const QString text = outside("notes.txt");
    shelf->add({photo, scan, text}, false);
    EXPECT_TRUE(a.isImage(idOf(photo)));
    EXPECT_FALSE(a.isImage(idOf(text)));
    EXPECT_EQ(a.imageFormats().mid(0, 2), (QStringList{"PNG", "JPEG"}));
    // HEIC depends on an image plugin, so it must be offered exactly when Qt can write it on this
    // machine.
    EXPECT_EQ(a.imageFormats().contains("HEIC"), QImageWriter::supportedImageFormats().contains("heic"));

    a.convert(idOf(photo), "JPEG");
    // Waiting between the conversions fixes the order in which the results join the front of the
    // shelf, which the check on names() below needs.
    finish();
    // Converting into the format the file already has still writes a new file; scan.tiff is taken,
    // so the result is "scan 2.tiff".
    a.convert(idOf(scan), "TIFF");
    finish();
    a.convert(idOf(text), "PNG");
    a.convert(idOf(photo), "jpeg"); // labels match exactly
    finish();
    EXPECT_EQ(names().mid(0, 2), (QStringList{"scan 2.tiff", "photo.jpg"}));
    EXPECT_EQ(QImage(dir.filePath("elsewhere/photo.jpg")).size(), QSize(5, 3));
    EXPECT_EQ(QImage(scan).size(), QSize(5, 3)) << "the source is untouched";
    // Three sources plus photo.jpg and "scan 2.tiff" make five. The text file and the unknown
    // label "jpeg" produced nothing.
    EXPECT_EQ(QDir(dir.filePath("elsewhere")).entryList(QDir::Files).size(), 5);
}

// The data folder promises files 0600: a picture converted or an archive made from a file there
// is as private as it, whatever the umask; beside a file of the user's own it is no more open.
TEST_F(ShelfFileActions, WhatIsMadeFromAFileIsNoMoreOpenThanIt)
{
    // Under this umask a newly created file would normally come out as 0644, so a 0600 result can
    // only come from the action. The umask belongs to the whole process and is inherited by child
    // processes, so it stays in force until finish() returns and is then put back.
    const mode_t mask = ::umask(022);
    auto &a = ready();
    const QString privatePicture = picture(QDir(files.drops).filePath("private.png"), "PNG");
    QFile::setPermissions(privatePicture, QFile::ReadOwner | QFile::WriteOwner);
    const QString privateFolder = QDir(files.drops).filePath("Folder");
    // This relative path lands in files.drops only because the fixture names that folder
    // ShelfDrops; the two must stay in step.
    file("ShelfDrops/Folder/inside.txt");
    // A folder needs the execute bit to be entered, so it is 0700 here. Its archive is expected at
    // 0600: the read and write bits carry over, the execute bit does not.
    QFile::setPermissions(privateFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString sharedPicture = picture(dir.filePath("elsewhere/shared.png"), "PNG");
    // Set explicitly to 0644, so that the source's mode does not depend on how the picture was
    // saved.
    QFile::setPermissions(sharedPicture, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    shelf->add({privatePicture, privateFolder, sharedPicture}, false);

    a.convert(idOf(privatePicture), "JPEG");
    a.convert(idOf(sharedPicture), "JPEG");
    a.compress(idOf(privatePicture));
    a.compress(idOf(privateFolder));
    a.compress(idOf(sharedPicture));
    finish();
    ::umask(mask);
    const std::pair<QString, int> made[] = {
        {QDir(files.drops).filePath("private.jpg"), 0600}, {QDir(files.drops).filePath("private.zip"), 0600},
        {QDir(files.drops).filePath("Folder.zip"), 0600},  {dir.filePath("elsewhere/shared.jpg"), 0644},
        {dir.filePath("elsewhere/shared.zip"), 0644},
    };
    for (const auto &[path, mode] : made) {
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(TestFiles::modeOf(path), mode) << path.toStdString();
    }
}

TEST_F(ShelfFileActions, MoveAndCopyNeverReplaceAndRevealTheResult)
{
    auto &a = ready();
    const QString target = dir.filePath("target");
    QDir().mkpath(target);
    // outside() writes "x" into its files, so "theirs" tells a file that was already in the target
    // from one that was moved or copied in.
    file("target/notes", "theirs");
    file("target/a.b.c", "theirs");
    const QString notes = outside("notes");
    const QString abc = outside("a.b.c");
    shelf->add({notes, abc}, false);

    // The fake picker answers with this folder until the choice changes, so the copy further down
    // goes to the same target.
    picker.choice = target;
    a.moveToFolder(idOf(notes));
    finish();
    EXPECT_EQ(picker.prompts, QStringList{"Move Here"});
    EXPECT_FALSE(QFile::exists(notes));
    EXPECT_EQ(TestFiles::readAll(target + "/notes 2"), QByteArray("x"));
    EXPECT_EQ(names(), QStringList{"a.b.c"}) << "a moved file leaves the shelf";
    ASSERT_EQ(opener.revealed.size(), 1);
    // The path revealed is the one the file really got: notes was taken in the target, so it
    // became "notes 2".
    EXPECT_EQ(opener.revealed[0], QStringList{target + "/notes 2"});

    a.copyToFolder(idOf(abc));
    finish();
    EXPECT_TRUE(QFile::exists(abc));
    EXPECT_EQ(TestFiles::readAll(target + "/a.b 2.c"), QByteArray("x"));
    EXPECT_EQ(TestFiles::readAll(target + "/a.b.c"), QByteArray("theirs"));
    EXPECT_EQ(names(), QStringList{"a.b.c"});

    // Cancelled: nothing happens.
    picker.choice.reset();
    a.moveToFolder(idOf(abc));
    finish();
    EXPECT_TRUE(QFile::exists(abc));
    // One reveal for the move and one for the copy; the cancelled move adds none.
    EXPECT_EQ(opener.revealed.size(), 2);
}

TEST_F(ShelfFileActions, AMoveAcrossFileSystemsDeletesTheSourceOnlyAfterACompleteCopy)
{
    // A rename cannot cross file systems, so putting the target on the tmpfs at /dev/shm forces
    // the move to copy first and delete afterwards.
    QTemporaryDir other(QStringLiteral("/dev/shm/halyn-shelf-XXXXXX"));
    ASSERT_TRUE(other.isValid()) << "no second file system (a tmpfs) at /dev/shm";
    file("elsewhere/album/one.txt", "1");
    // The link's target is relative, so it still resolves once both files have moved. The check
    // below is that it arrives as a link and not as a second copy of one.txt.
    QFile::link("one.txt", dir.filePath("elsewhere/album/link.txt"));
    // Called directly, without a shelf. The result holds the new path on success and tests false
    // on failure.
    const auto moved = ShelfActions::move(dir.filePath("elsewhere/album"), other.path());
    ASSERT_TRUE(moved);
    EXPECT_EQ(TestFiles::readAll(*moved + "/one.txt"), QByteArray("1"));
    EXPECT_TRUE(QFileInfo(*moved + "/link.txt").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere/album")));

    // A copy that cannot finish (a socket cannot be copied, not even by root) keeps the source
    // and leaves nothing behind.
    file("elsewhere/busy/first.txt", "1");
    // The server has to stay alive through the move, because closing it removes the socket file
    // and the copy would then succeed.
    QLocalServer socket;
    ASSERT_TRUE(socket.listen(dir.filePath("elsewhere/busy/zz.sock")));
    EXPECT_FALSE(ShelfActions::move(dir.filePath("elsewhere/busy"), other.path()));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("elsewhere/busy/first.txt")));
    EXPECT_FALSE(QFileInfo::exists(other.filePath("busy")));
}

// An Open or Show in Folder that did not open says so, with where the file is (or the link);
// the next one that opens clears it.
TEST_F(ShelfFileActions, WhatDidNotOpenSaysWhyAndWhere)
{
    auto &a = ready();
    const QString doc = outside("doc.txt");
    shelf->add({doc}, false);
    QSignalSpy problems(&a, &::ShelfFileActions::openProblemChanged);
    opener.outcome = OpenOutcome::noApplication;
    a.open(idOf(doc));
    // Open names the file itself, while reveal below names the folder that holds it, since that is
    // what failed to open.
    EXPECT_EQ(a.openProblem(), "Couldn't open the file — no application is set up for it. It is at " + doc);
    a.reveal(idOf(doc));
    EXPECT_EQ(a.openProblem(),
              "Couldn't open the folder — no file manager is set up. It is at " + QFileInfo(doc).absolutePath());
    opener.outcome = OpenOutcome::opened;
    a.openWith(idOf(doc), "org.example.Editor");
    EXPECT_TRUE(a.openProblem().isEmpty());
    EXPECT_EQ(problems.count(), 4);
}

TEST_F(ShelfFileActions, OpenSaveAllAndOpenWith)
{
    auto &a = ready();
    const QString doc = outside("doc.txt");
    shelf->saveWebLink(QUrl("https://example.org/page"));
    // The link file is written in the background. Waiting here lets it join before doc.txt does,
    // which puts doc.txt at index 0 and the link at index 1.
    settle();
    shelf->add({doc}, false);
    const QString link = shelf->items().at(1).path;

    a.open(idOf(link));
    a.open(idOf(doc));
    a.openWith(idOf(doc), "org.example.Editor");
    a.reveal(idOf(doc));
    // Opening a link file goes to the web address stored in it, so the .desktop file never shows
    // up in opener.files.
    EXPECT_EQ(opener.web, QList<QUrl>{QUrl("https://example.org/page")});
    EXPECT_EQ(opener.files, QStringList{doc});
    EXPECT_EQ(opener.openedWith, (QList<QPair<QString, QString>>{{doc, "org.example.Editor"}}));
    EXPECT_EQ(opener.revealed, QList<QStringList>{{doc}});

    const QString target = dir.filePath("saved");
    QDir().mkpath(target);
    file("saved/doc.txt", "theirs");
    picker.choice = target;
    a.saveAll();
    finish();
    EXPECT_EQ(picker.prompts, QStringList{"Save All Here"});
    ASSERT_EQ(opener.revealed.size(), 2);
    // Both saved files are revealed in one call, in shelf order. doc.txt already existed in the
    // target and became "doc 2.txt"; the link kept its name. Index 0 is the earlier reveal of
    // doc.txt.
    EXPECT_EQ(opener.revealed[1], (QStringList{target + "/doc 2.txt", target + "/" + QFileInfo(link).fileName()}));
    EXPECT_EQ(shelf->count(), 2) << "the shelf is unchanged";
    // A link entry is given as the URL of its local file, not as the web address inside it.
    EXPECT_EQ(a.allUrls(), (QList<QUrl>{QUrl::fromLocalFile(doc), QUrl::fromLocalFile(link)}));
}
}

namespace shelffileactions_tests {
TEST_F(ShelfFileActions, TheActionsMenuOffersOnlyWhatCanWorkHere)
{
    auto &a = ready();
    const QString photo = picture(dir.filePath("elsewhere/photo.png"), "PNG");
    const QString shot = picture(dir.filePath("elsewhere/shot.jpg"), "JPEG");
    const QString doc = outside("doc.pdf");
    shelf->add({photo, shot, doc}, false);
    // Flattens the rows to text so that one list comparison covers order, headers and indentation:
    // "-" is a divider, "[…]" a header, two leading spaces an indented row. Inside this test the
    // name hides the fixture's entries member.
    const auto entries = [&](const QString &path) {
        QStringList list;
        for (const QVariant &row : a.menu(idOf(path))) {
            const QVariantMap map = row.toMap();
            // The applications depend on the machine.
            if (map.value("action") == "openWith" || map.value("header") == "Open With")
                continue;
            list << (map.contains("divider")          ? QString("-")
                     : map.contains("header")         ? "[" + map.value("header").toString() + "]"
                     : map.value("indented").toBool() ? "  " + map.value("title").toString()
                                                      : map.value("title").toString());
        }
        return list;
    };
    // An image converts into every other format, never into its own.
    const auto expected = [&](const QString &own) {
        QStringList list{"Open", "  Other…", "Show in Folder", "-", "Compress", "[Convert Image]"};
        for (const QString &format : a.imageFormats())
            if (format != own)
                list << "  " + format; // under their header
        return list << QStringList{"Move to Folder…", "Copy to Folder…", "Copy", "-", "Remove from Shelf"};
    };
    EXPECT_EQ(entries(photo), expected("PNG"));
    // The file ends in .jpg but its format label is JPEG, so it is the label that must be left
    // out.
    EXPECT_EQ(entries(shot), expected("JPEG"));
    // Without a folder picker the Move and Copy to Folder rows disappear. This comes after the
    // image checks because their expected lists include both rows.
    picker.available = false;
    EXPECT_EQ(entries(doc),
              (QStringList{"Open", "  Other…", "Show in Folder", "-", "Compress", "Copy", "-", "Remove from Shelf"}));
    EXPECT_TRUE(a.menu("not an id").isEmpty());

    // Runs a row by its action name, as picking it in the menu would. Removing takes the entry off
    // the shelf and leaves the file on disk.
    a.perform(idOf(doc), "remove", {});
    a.perform(idOf(shot), "remove", {});
    EXPECT_EQ(names(), QStringList{"photo.png"});
    EXPECT_TRUE(QFile::exists(doc));
    // URIs in a text/uri-list are percent-encoded and each line ends with CR LF, the last one
    // included.
    EXPECT_EQ(a.uriList(""), QUrl::fromLocalFile(photo).toEncoded() + "\r\n");
}
}

namespace shelffileactions_tests {
// "Other…" of Open With: every application the desktop shows, by name, whatever the type.
TEST_F(ShelfFileActions, OtherOffersEveryShownApplicationAndOpensWithTheOneChosen)
{
    // The names are out of order and one entry is marked as not shown, so the chooser has to both
    // sort and filter. handlersFor() returns nothing, which makes every file a type that no
    // application claims.
    struct Catalogue final : DesktopEntries {
        QList<DesktopEntry> all() const override
        {
            return {{"org.gnome.eog", "Image Viewer", {}, true},
                    {"hidden-helper", "Helper", {}, false},
                    {"abiword", "AbiWord", {}, true},
                    {"mpv", "mpv Media Player", {}, true}};
        }
        QList<DesktopEntry> handlersFor(const QString &) const override { return {}; }
    } catalogue;
    loaded();
    // Built by hand because ready() would pass the fixture's own entries instead of this
    // catalogue; loaded() must still come first to create the shelf.
    actions = std::make_unique<::ShelfFileActions>(*shelf, runner, opener, catalogue, picker);
    const QString doc = outside("notes.xyz");
    shelf->add({doc}, false);

    // No application claims the type: Open With still offers Other….
    QStringList menu;
    // A row here fills either its title or its header, so joining the two gives the visible text
    // of both kinds.
    for (const QVariant &row : actions->menu(idOf(doc)))
        menu << row.toMap().value("title").toString() + row.toMap().value("header").toString();
    EXPECT_EQ(menu.mid(0, 3), (QStringList{"Open", "Open With", "Other…"}));

    QStringList chooser, ids;
    for (const QVariant &row : actions->chooserMenu(idOf(doc))) {
        chooser << row.toMap().value("title").toString() + row.toMap().value("header").toString();
        ids << row.toMap().value("argument").toString();
    }
    EXPECT_EQ(chooser, (QStringList{"Open With", "AbiWord", "Image Viewer", "mpv Media Player"}));
    // The header occupies index 0 in both lists, so AbiWord is 1, Image Viewer 2 and mpv 3. The
    // argument passed on is the application's id, not its title.
    actions->perform(idOf(doc), "openWith", ids.at(3));
    ASSERT_EQ(opener.openedWith.size(), 1);
    EXPECT_EQ(opener.openedWith.first(), (QPair<QString, QString>{doc, "mpv"}));
    EXPECT_TRUE(actions->chooserMenu("not an id").isEmpty());
}
}
