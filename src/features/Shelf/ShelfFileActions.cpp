/*
 * Carries out what a shelved file's menu offers, from opening it to converting, zipping, moving or
 * copying it. menu() and chooserMenu() build rows whose action and argument strings come back
 * through perform(), which picks the method. The methods take an item's id, look it up afresh and
 * do nothing if it is gone. Opening and revealing go through opening(), which keeps the latest
 * failure text. Longer work raises m_pendingJobs when it starts and lowers it when its result
 * arrives; zipping and converting then add the new file to the shelf, while moving and copying
 * reveal it.
 */
#include "ShelfFileActions.h"

#include "DesktopEntries.h"
#include "MimeTypes.h"
#include "FolderPicker.h"
#include "PoolWork.h"
#include "ProcessRunner.h"
#include "ShelfActions.h"
#include "ShelfManager.h"
#include "UrlOpener.h"

#include <QFile>
#include <QCollator>
#include <algorithm>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

// The five services are kept as references, so they must outlive this object.
ShelfFileActions::ShelfFileActions(ShelfManager &shelf, ProcessRunner &runner, UrlOpener &opener,
                                   DesktopEntries &entries, FolderPicker &picker, QObject *parent)
    : QObject(parent), m_shelf(shelf), m_runner(runner), m_opener(opener), m_entries(entries), m_picker(picker)
{}

bool ShelfFileActions::canPickFolders() const
{
    return m_picker.isAvailable();
}

QStringList ShelfFileActions::imageFormats() const
{
    // These labels are also what convert() accepts as its format.
    QStringList labels;
    for (const ShelfActions::ImageFormat format : ShelfActions::availableFormats())
        labels << ShelfActions::label(format);
    return labels;
}

// Returns the item by value, so callers can keep it for later callbacks even if the shelf changes
// meanwhile.
std::optional<ShelfItem> ShelfFileActions::item(const QString &id) const
{
    return m_shelf.itemWithId(id);
}

// The common path for each kind of opening: forgets the previous problem, runs the given call, and
// records a text if the outcome is a failure. The outcome callback is handed to that call, which
// must pass it on for a failure to be noticed.
void ShelfFileActions::opening(OpenTarget target, const QString &where, const std::function<void(OpenDone)> &open)
{
    // The signal is sent only if there was a problem to clear.
    if (!std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    // The answer may come after this object is gone, hence the guarded pointer and the copies of
    // target and where.
    open([self = QPointer<ShelfFileActions>(this), target, where](OpenOutcome outcome) {
        if (!self || outcome == OpenOutcome::opened)
            return;
        self->m_openProblem = UrlOpener::failureText(outcome, target, where);
        Q_EMIT self->openProblemChanged();
    });
}

void ShelfFileActions::open(const QString &id)
{
    const auto found = item(id);
    if (!found)
        return;
    // Copied out of the item because the lambdas below capture the path by value.
    const QString path = found->path;
    // A saved link opens as the web page it holds, never as a launcher.
    if (const QUrl link = ShelfManager::linkInFile(path); !link.isEmpty())
        opening(OpenTarget::link, link.toString(), [this, link](OpenDone done) { m_opener.openWeb(link, done); });
    else
        opening(OpenTarget::file, path, [this, path](OpenDone done) { m_opener.openFile(path, done); });
}

void ShelfFileActions::openWith(const QString &id, const QString &desktopEntryId)
{
    // The chosen application's desktop entry id is passed on unchanged; a failure is reported
    // against the file, as in open().
    if (const auto found = item(id)) {
        const QString path = found->path;
        opening(OpenTarget::file, path,
                [this, path, desktopEntryId](OpenDone done) { m_opener.openWith(path, desktopEntryId, done); });
    }
}

void ShelfFileActions::revealPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Only the first path's folder is named if revealing fails. The callers in this class pass one
    // path or copies made into a single folder, so it stands for them all.
    const QString folder = QFileInfo(paths.first()).absolutePath();
    opening(OpenTarget::folder, folder, [this, paths](OpenDone done) { m_opener.reveal(paths, done); });
}

QVariantList ShelfFileActions::applications(const QString &id) const
{
    QVariantList list;
    const auto found = item(id);
    // The type is read from the file itself, so a missing file gets an empty list.
    if (!found || !QFileInfo::exists(found->path))
        return list;
    const QString type = MimeTypes::ofFile(found->path);
    for (const DesktopEntry &entry : m_entries.handlersFor(type))
        if (entry.shown)
            list.append(QVariantMap{{QStringLiteral("id"), entry.id}, {QStringLiteral("name"), entry.name}});
    return list;
}

QVariantList ShelfFileActions::chooserMenu(const QString &id) const
{
    if (!item(id))
        return {};
    // Lists applications whatever the file's type, unlike applications(); those not meant to be
    // shown or without a name are left out.
    QList<DesktopEntry> shown;
    for (const DesktopEntry &entry : m_entries.all())
        if (entry.shown && !entry.name.isEmpty())
            shown.append(entry);
    // Sorts by the locale's rules, so an accented letter lands near its base letter and not after
    // "z".
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(shown.begin(), shown.end(),
              [&](const DesktopEntry &a, const DesktopEntry &b) { return byName.compare(a.name, b.name) < 0; });
    QVariantList rows{QVariantMap{{QStringLiteral("header"), tr("Open With")}}};
    // The same action and argument as the application rows in menu(), so perform() handles both
    // alike.
    for (const DesktopEntry &entry : shown)
        rows << QVariantMap{{QStringLiteral("action"), QStringLiteral("openWith")},
                            {QStringLiteral("title"), entry.name},
                            {QStringLiteral("argument"), entry.id}};
    return rows;
}

void ShelfFileActions::reveal(const QString &id)
{
    if (const auto found = item(id))
        revealPaths({found->path});
}

bool ShelfFileActions::isImage(const QString &id) const
{
    const auto found = item(id);
    return found && ShelfActions::isImage(found->path);
}

// The shared end of compress() and convert(). The job is counted off whether or not a file was
// made; otherwise a failure would leave it pending for good.
void ShelfFileActions::addWhenDone(std::optional<QString> made)
{
    --m_pendingJobs;
    if (made)
        m_shelf.add({*made}, false);
}

void ShelfFileActions::compress(const QString &id)
{
    const auto found = item(id);
    if (!found || !QFileInfo::exists(found->path))
        return;
    // The destination is fixed here, before the run, so the callback knows which file to remove or
    // to restrict.
    const ShelfActions::ZipCall call = ShelfActions::zipCall(found->path);
    // Lowered again in addWhenDone().
    ++m_pendingJobs;
    // The callback handles the file on disk first and checks this pointer only afterwards, so a
    // failed archive is removed even when this object no longer exists.
    QPointer<ShelfFileActions> self(this);
    m_runner.run(call.program, call.arguments, ProcessRunner::Options{{}, call.workingFolder}, zipTimeout,
                 [self, destination = call.destination, source = found->path](std::optional<QString> output) {
                     // Tests whether there is a result, not whether it has text: zip runs quietly,
                     // so a success may well have empty output.
                     if (!output) {
                         // What a failed or stopped run may have left is no archive.
                         QFile::remove(destination);
                     } else {
                         // zip writes with the program's umask.
                         ShelfActions::keepNoMoreOpen(destination, source);
                     }
                     // Comes after the permissions are reduced, so the archive reaches the shelf
                     // only in its final state.
                     if (self)
                         self->addWhenDone(output ? std::optional<QString>(destination) : std::nullopt);
                 });
}

void ShelfFileActions::convert(const QString &id, const QString &formatLabel)
{
    // An unknown label stops here just like an unknown id, before any job is counted.
    const auto found = item(id);
    const auto format = ShelfActions::formatFromLabel(formatLabel);
    if (!found || !format)
        return;
    ++m_pendingJobs;
    // The work itself captures only copies and leaves this object alone, since it runs on the
    // thread pool; the shelf is touched only in the second function, which receives the result.
    PoolWork::run(
        this, [path = found->path, format = *format] { return ShelfActions::convert(path, format); },
        [this](const std::optional<QString> &made) { addWhenDone(made); });
}

// Takes the item rather than its id, so the file chosen at the start is the one moved, even if its
// entry has left the shelf since.
void ShelfFileActions::moveTo(const ShelfItem &item, const QString &folder)
{
    ++m_pendingJobs;
    PoolWork::run(
        this, [path = item.path, folder] { return ShelfActions::move(path, folder); },
        [this, item](const std::optional<QString> &moved) {
            // Counted off before the failure check, so both outcomes end the job. After a failure
            // the entry stays on the shelf.
            --m_pendingJobs;
            if (!moved)
                return;
            // The file is no longer where the entry says.
            m_shelf.remove(item);
            revealPaths({*moved});
        });
}

// Unlike moveTo(), the entry stays on the shelf, because the original file is still where it says.
void ShelfFileActions::copyTo(const ShelfItem &item, const QString &folder)
{
    ++m_pendingJobs;
    PoolWork::run(
        this, [path = item.path, folder] { return ShelfActions::copy(path, folder); },
        [this](const std::optional<QString> &copied) {
            --m_pendingJobs;
            if (copied)
                revealPaths({*copied});
        });
}

void ShelfFileActions::saveAllTo(const QString &folder)
{
    ++m_pendingJobs;
    // The list of paths is taken now, on the calling thread; later changes to the shelf do not
    // affect this job.
    PoolWork::run(
        this,
        [paths = m_shelf.allPaths(), folder] {
            // The copies are made one after another, so two shelved files both called "a.txt"
            // arrive as "a.txt" and "a 2.txt". A file that cannot be copied is skipped and the
            // rest go on.
            QStringList copies;
            for (const QString &path : paths)
                if (const auto copied = ShelfActions::copy(path, folder))
                    copies << *copied;
            return copies;
        },
        [this](const QStringList &copies) {
            --m_pendingJobs;
            if (!copies.isEmpty())
                revealPaths(copies);
        });
}

void ShelfFileActions::moveToFolder(const QString &id)
{
    // The item is looked up before the chooser opens and kept in the callback; it is not looked up
    // again once a folder is chosen.
    const auto found = item(id);
    if (!found)
        return;
    // The chooser may answer long after this call, when this object might be gone. An answer
    // without a folder changes nothing.
    QPointer<ShelfFileActions> self(this);
    m_picker.chooseFolder(tr("Move Here"), [self, found](std::optional<QString> folder) {
        if (self && folder)
            self->moveTo(*found, *folder);
    });
}

void ShelfFileActions::copyToFolder(const QString &id)
{
    const auto found = item(id);
    if (!found)
        return;
    QPointer<ShelfFileActions> self(this);
    m_picker.chooseFolder(tr("Copy Here"), [self, found](std::optional<QString> folder) {
        if (self && folder)
            self->copyTo(*found, *folder);
    });
}

void ShelfFileActions::saveAll()
{
    // An empty shelf does not ask for a folder at all.
    if (m_shelf.count() == 0)
        return;
    QPointer<ShelfFileActions> self(this);
    // saveAllTo() reads the paths only once a folder is chosen, so files shelved while the chooser
    // was open are saved too.
    m_picker.chooseFolder(tr("Save All Here"), [self](std::optional<QString> folder) {
        if (self && folder)
            self->saveAllTo(*folder);
    });
}

QList<QUrl> ShelfFileActions::allUrls() const
{
    QList<QUrl> urls;
    for (const QString &path : m_shelf.allPaths())
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// An empty id stands for the whole shelf, while an unknown id gives an empty text.
QString ShelfFileActions::uriList(const QString &id) const
{
    QStringList paths;
    if (id.isEmpty())
        paths = m_shelf.allPaths();
    else if (const auto found = item(id))
        paths << found->path;
    QString list;
    for (const QString &path : paths)
        list += QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) + QStringLiteral("\r\n");
    return list;
}

// Rows come in three kinds, told apart by their keys: an action, a header or a divider. The action
// strings must match those compared in perform(), where an unmatched one does nothing.
QVariantList ShelfFileActions::menu(const QString &id) const
{
    const auto found = item(id);
    if (!found)
        return {};
    // A row under a header (an application, "Other…", a format) is indented.
    const auto row = [](const QString &action, const QString &title, const QString &argument = {},
                        bool underHeader = false) {
        // A row with an argument is indented by itself; underHeader is for "Other…", which sits
        // under a header but has no argument.
        return QVariantMap{{QStringLiteral("action"), action},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("argument"), argument},
                           {QStringLiteral("indented"), underHeader || !argument.isEmpty()}};
    };
    const auto header = [](const QString &title) { return QVariantMap{{QStringLiteral("header"), title}}; };
    const QVariantMap divider{{QStringLiteral("divider"), true}};

    QVariantList rows;
    rows << row(QStringLiteral("open"), tr("Open"));
    rows << header(tr("Open With"));
    // The name is what the user sees, the id is what openWith() needs back.
    for (const QVariant &app : applications(id)) {
        const QVariantMap entry = app.toMap();
        rows << row(QStringLiteral("openWith"), entry.value(QStringLiteral("name")).toString(),
                    entry.value(QStringLiteral("id")).toString());
    }
    // perform() has no branch for this action; the extra flag sets the row apart from those it
    // carries out.
    QVariantMap other = row(QStringLiteral("chooseApp"), tr("Other…"), {}, true);
    other.insert(QStringLiteral("opensChooser"), true);
    rows << other;
    rows << row(QStringLiteral("reveal"), tr("Show in Folder")) << divider;
    rows << row(QStringLiteral("compress"), tr("Compress"));
    if (ShelfActions::isImage(found->path)) {
        rows << header(tr("Convert Image"));
        // Never into the format it already is.
        const auto own = ShelfActions::formatOf(found->path);
        // If the file's own format is not one of these, own is empty and differs from each format,
        // so none is left out. The label serves as title and as argument because convert() reads
        // the format from it.
        for (const ShelfActions::ImageFormat format : ShelfActions::availableFormats())
            if (format != own)
                rows << row(QStringLiteral("convert"), ShelfActions::label(format), ShelfActions::label(format));
    }
    // Without a folder chooser these two rows could do nothing, so they are left out.
    if (canPickFolders())
        rows << row(QStringLiteral("moveToFolder"), tr("Move to Folder…"))
             << row(QStringLiteral("copyToFolder"), tr("Copy to Folder…"));
    rows << row(QStringLiteral("copy"), tr("Copy")) << divider;
    rows << row(QStringLiteral("remove"), tr("Remove from Shelf"));
    return rows;
}

// The argument matters for two actions only: openWith takes a desktop entry id and convert a
// format label.
void ShelfFileActions::perform(const QString &id, const QString &action, const QString &argument)
{
    if (action == u"open")
        open(id);
    else if (action == u"openWith")
        openWith(id, argument);
    else if (action == u"reveal")
        reveal(id);
    else if (action == u"compress")
        compress(id);
    else if (action == u"convert")
        convert(id, argument);
    else if (action == u"moveToFolder")
        moveToFolder(id);
    else if (action == u"copyToFolder")
        copyToFolder(id);
    else if (action == u"copy")
        m_shelf.copyItem(id);
    else if (action == u"remove")
        m_shelf.removeItem(id);
}
