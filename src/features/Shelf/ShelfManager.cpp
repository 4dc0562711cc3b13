/*
 * Keeps the shelf: it loads the saved list, takes in dropped files, images, links and new
 * screenshots, and deletes the files it owns once no entry names them. Dropped images and links
 * are first written to the drops folder on the pool and then pass through add, the same way in as
 * for files and screenshots. Changes to the list end in schedulePersist and itemsChanged. start
 * must run before anything is added, because load replaces the model's whole list; flush comes
 * last and keeps late drops out of the list.
 */
#include "ShelfManager.h"

#include "AppPaths.h"
#include "Clock.h"
#include "ImageDecoding.h"
#include "Log.h"
#include "MimeTypes.h"
#include "OutsideFile.h"
#include "PoolWork.h"
#include "SettingsStore.h"
#include "ShelfFiles.h"
#include "SystemClipboard.h"
#include "Thumbnailer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {
// Our own half-written files in the drops folder: never shelved, removed at load.
const QString kPartialPrefix = QStringLiteral(".shelf-partial-");
const QString kLinkExtension = QStringLiteral("desktop");

// The bytes in a new file "<stem>.<ext>", "<stem> 2.<ext>", … of `folder`, never replacing
// anything there (two drops in the same second keep both). The file appears whole or not at
// all. Thread pool.
// Renames `from` to `to` unless `to` exists, in one step (no check-then-act race).
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // A false return leaves the reason in errno, which writeNewFile reads to tell a taken name
    // from other failures.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without renameat2's flag: a hard link fails just as surely on a taken name.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

std::optional<QString> writeNewFile(const QString &folder, const QString &stem, const QString &ext,
                                    const QByteArray &bytes)
{
    // Written in the target folder itself, so the later rename stays on one file system. On each
    // early return the temporary file's destructor removes it.
    QTemporaryFile partial(QDir(folder).filePath(kPartialPrefix + QStringLiteral("XXXXXX")));
    // The flush hands over the bytes Qt still buffers; without it the renamed file could show up
    // short.
    if (!partial.open() || partial.write(bytes) != bytes.size() || !partial.flush())
        return std::nullopt;
    // If "Link.desktop" is taken between choosing and renaming, the next round finds it there and
    // tries "Link 2.desktop". The bound keeps a steady race from holding the pool thread forever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = ShelfFiles::uniquePath(QDir(folder).filePath(stem), ext);
        // Refuses to replace a file that appeared since the name was chosen.
        if (renameNoReplace(partial.fileName(), target)) {
            partial.setAutoRemove(false);
            return target;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> pngOf(const QByteArray &data, const QString &mimeType)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = MimeTypes::preferredSuffix(mimeType).toLatin1();
    QImageReader reader(&buffer, format);
    ImageDecoding::nameFormat(reader);
    // While detection is on, the bytes choose the decoder and the declared type is ignored, so an
    // image sent under the wrong type can still be read.
    if (reader.autoDetectImageFormat())
        reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return std::nullopt;
    return png;
}

// A freedesktop link file: opened by file managers in the browser.
QByteArray linkFileBytes(const QUrl &url, const QString &name)
{
    // The encoded form holds no line breaks, so no line of its own can be slipped in.
    return "[Desktop Entry]\nType=Link\nName=" + name.toUtf8()
           + "\nIcon=text-html\nURL=" + url.toEncoded(QUrl::FullyEncoded) + "\n";
}
}

ShelfManager::Files ShelfManager::Files::standard()
{
    return {QDir(AppPaths::support()).filePath(QStringLiteral("shelf.json")), AppPaths::shelfDrops()};
}

// The document gets a callback rather than a list, so a save encodes the entries as they stand at
// that moment. m_launchDate is the mark that screenshotFound measures new captures against.
ShelfManager::ShelfManager(SettingsStore *settings, Services services, Files files, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_clipboard(services.clipboard),
      m_thumbnailer(services.thumbnailer),
      m_screenshots(services.screenshots),
      m_scheduler(services.scheduler),
      m_clock(services.clock),
      m_files(std::move(files)),
      m_model(new ShelfItemModel(this)),
      m_document(
          m_files.shelf, services.scheduler, services.clock, [this] { return ShelfItemCoding::encodeList(items()); },
          StoreDocument::Options::delayed(saveDelay)),
      m_launchDate(services.clock.now())
{}

ShelfManager::~ShelfManager() = default;

// Loading comes first: load resets the model, so a screenshot shelved before it would vanish from
// the list.
void ShelfManager::start()
{
    load();
    startScreenshotWatcher();
}

void ShelfManager::load()
{
    // A second load would replace entries added since the first.
    if (m_document.isLoaded())
        return;
    QList<ShelfItem> kept;
    m_document.load([this, &kept](const QByteArray &bytes) {
        const auto decoded = ShelfItemCoding::decodeList(bytes);
        if (!decoded)
            return false;
        // What this version cannot read is set aside before the next save replaces it.
        if (decoded->skipped > 0)
            m_document.markUnreadable();
        // Entries whose file is gone are left out. A link with a missing target is kept, because
        // the link itself still exists.
        for (const ShelfItem &item : decoded->items)
            if (QFileInfo::exists(item.path) || QFileInfo(item.path).isSymLink())
                kept.append(item);
        return true;
    });
    const qsizetype before = kept.size();
    kept = adoptOrphans(std::move(kept));
    // adoptOrphans only inserts, so a changed size means that something was adopted.
    const bool adopted = kept.size() != before;
    // The cap applies when something is added: a load keeps (and deletes) nothing more.
    m_model->reset(std::move(kept));
    for (const ShelfItem &item : items())
        requestThumbnail(item);
    // Adopted entries have fresh ids that exist only in memory until saved. Entries left out for a
    // missing file do not ask for a save here.
    if (adopted)
        schedulePersist();
    Q_EMIT itemsChanged();
}

// Files of the drops folder that no entry names: a quit before the save left them (or their
// entries were unreadable). They come back where their time puts them, newest first.
QList<ShelfItem> ShelfManager::adoptOrphans(QList<ShelfItem> items)
{
    QSet<QString> named;
    for (const ShelfItem &item : items)
        named.insert(ShelfFiles::normalised(item.path));
    QDir drops(m_files.drops);
    // Hidden is needed to see the partial files, whose names start with a dot, and System to see
    // links with a missing target.
    const QFileInfoList entries =
        drops.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        const QString path = ShelfFiles::normalised(info.filePath());
        if (info.fileName().startsWith(kPartialPrefix)) {
            deleteOwnedLater(path);
            continue;
        }
        if (info.fileName().startsWith(u'.') || named.contains(path))
            continue;
        // The original time and screenshot mark are not known here, so the file's last change
        // stands in for the time and the mark is false.
        const ShelfItem orphan{QUuid::createUuid(), path, info.lastModified().toUTC(), false};
        // Goes before the first older entry: with entries from 12:00 and 10:00, an orphan from
        // 11:00 lands at index 1. If none is older, it goes to the end.
        const auto at = std::find_if(items.begin(), items.end(),
                                     [&](const ShelfItem &item) { return item.addedAt < orphan.addedAt; });
        items.insert(at, orphan);
        named.insert(path);
    }
    return items;
}

// Shelves the paths in turn, each at the front, so the last one given ends up first. Paths that
// are empty or name nothing are passed over.
void ShelfManager::add(const QStringList &paths, bool isScreenshot)
{
    QList<QUuid> made;
    const QDateTime now = m_clock.now();
    for (const QString &given : paths) {
        if (given.isEmpty() || !QFileInfo::exists(given))
            continue;
        const QString path = ShelfFiles::normalised(given);
        const auto &list = items();
        // Both sides are normalised, so two spellings of one path count as the same entry. That
        // entry keeps its id, thumbnail and screenshot mark and only gets a new time and place.
        const auto found = std::find_if(
            list.begin(), list.end(), [&](const ShelfItem &item) { return ShelfFiles::normalised(item.path) == path; });
        if (found != list.end()) {
            m_model->moveToFront(int(found - list.begin()), now);
            continue;
        }
        ShelfItem item{QUuid::createUuid(), path, now, isScreenshot};
        made.append(item.id);
        m_model->prepend(std::move(item));
    }
    // The cap is applied once all paths are in, dropping from the old end.
    while (count() > maxItems) {
        // Copied, since removeAt destroys the entry in the list. It must leave the model before
        // its file is considered, or it would count as another entry naming that file.
        const ShelfItem last = items().last();
        m_model->removeAt(count() - 1);
        deleteBackingFileIfOwned(last);
    }
    // Looked up again by id: when more paths arrive than the shelf holds, some new entries have
    // already been dropped and need no image.
    for (const QUuid &id : made)
        if (const int row = m_model->rowOf(id); row >= 0)
            requestThumbnail(items().at(row));
    schedulePersist();
    Q_EMIT itemsChanged();
}

void ShelfManager::remove(const ShelfItem &given)
{
    const ShelfItem item = given; // may be an entry of the list it leaves
    // Runs backwards so that a removal does not shift the rows still to be visited.
    for (int row = count() - 1; row >= 0; --row)
        if (items().at(row).id == item.id)
            m_model->removeAt(row);
    m_model->removeThumbnail(item.id);
    deleteBackingFileIfOwned(item);
    schedulePersist();
    Q_EMIT itemsChanged();
}

void ShelfManager::clear()
{
    const QList<ShelfItem> leaving = items();
    // Emptied before the files are considered; otherwise each entry would find itself in the list
    // and no file would be deleted.
    m_model->reset({});
    for (const ShelfItem &item : leaving)
        deleteBackingFileIfOwned(item);
    schedulePersist();
    Q_EMIT itemsChanged();
}

// Call this only after the entry has left the model. A file outside the drops folder is untouched,
// because deleteOwned refuses it.
void ShelfManager::deleteBackingFileIfOwned(const ShelfItem &item)
{
    const QString path = ShelfFiles::normalised(item.path);
    // Another entry may still name the same file.
    for (const ShelfItem &other : items())
        if (ShelfFiles::normalised(other.path) == path)
            return;
    deleteOwnedLater(item.path);
}

void ShelfManager::deleteOwnedLater(const QString &path)
{
    // A whole folder may go: on the pool, as every write. A file that stays (no right to
    // remove it) is taken back as an orphan at the next start.
    ++m_pendingJobs;
    // The folder is captured by value, so the worker uses its own copy and not the manager's
    // members. The result is ignored; only the count of running jobs goes down.
    PoolWork::run(
        this, [path, drops = m_files.drops] { return ShelfFiles::deleteOwned(path, drops); },
        [this](bool) { --m_pendingJobs; });
}

void ShelfManager::copyAllToPasteboard()
{
    // With nothing shelved, the clipboard keeps what it holds.
    if (items().isEmpty())
        return;
    m_clipboard.writeFiles(allPaths());
}

void ShelfManager::copyToPasteboard(const ShelfItem &item)
{
    m_clipboard.writeFiles({item.path});
}

QStringList ShelfManager::allPaths() const
{
    QStringList paths;
    for (const ShelfItem &item : items())
        paths.append(item.path);
    return paths;
}

void ShelfManager::requestThumbnail(const ShelfItem &item)
{
    const QUuid id = item.id;
    // The answer may come after the manager is destroyed, so the callback holds a guarded pointer
    // instead of this.
    QPointer<ShelfManager> self(this);
    m_thumbnailer.request(item.path, thumbnailPixels, [self, id](const QImage &image) {
        // A late answer for an entry that left is dropped.
        if (!self || self->m_model->rowOf(id) < 0)
            return;
        // A null image is not stored, so an entry without a thumbnail keeps reporting that it has
        // none.
        if (!image.isNull())
            self->m_model->setThumbnail(id, image);
    });
}

void ShelfManager::schedulePersist()
{
    m_document.changed();
}

void ShelfManager::flush()
{
    // Set before the final save: a drop still being written will not join the list, but its file
    // stays in the drops folder, where adoptOrphans finds it at the next start.
    m_flushed = true;
    m_screenshotWork.clear();
    m_document.flush();
}

bool ShelfManager::addProviders(const QList<ShelfProvider> &providers)
{
    // Within the switch, continue skips to the next provider without counting this one, while
    // break leads to the line that sets accepted. A remote "file" followed by an image with data
    // therefore gives true.
    bool accepted = false;
    for (const ShelfProvider &provider : providers) {
        switch (provider.kind) {
        case ShelfProvider::Kind::file:
            if (!provider.url.isLocalFile())
                continue;
            add({provider.url.toLocalFile()}, false);
            break;
        case ShelfProvider::Kind::image: {
            if (provider.imageData.isEmpty())
                continue;
            ++m_pendingJobs;
            // Accepted means that work has begun, not that it will succeed: if the bytes cannot be
            // decoded, no entry appears although the caller got true.
            PoolWork::run(
                this, [data = provider.imageData, format = provider.imageFormat] { return pngOf(data, format); },
                [this](const std::optional<QByteArray> &png) {
                    --m_pendingJobs;
                    if (png)
                        saveDroppedImage(*png);
                });
            break;
        }
        case ShelfProvider::Kind::url:
            // A local file is accepted only under the file kind; here it would become a link file
            // pointing at a path.
            if (provider.url.isLocalFile() || !provider.url.isValid())
                continue;
            saveWebLink(provider.url);
            break;
        }
        accepted = true;
    }
    return accepted;
}

void ShelfManager::saveDroppedImage(const QByteArray &png)
{
    // The time is read when the PNG is ready, not at the moment of the drop, and is given in the
    // user's local time.
    const QString time =
        QLocale::system().toString(m_clock.now().toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    writeDrop(QStringLiteral("Image ") + time, QStringLiteral("png"), png);
}

QString ShelfManager::linkBaseName(const QUrl &url)
{
    QString base = url.host();
    // A slash would turn the name into a path through another folder, and a NUL cannot stand in a
    // file name.
    base.replace(u'/', u'-');
    base.remove(QChar(0));
    // A URL without a host, such as a mail address, has no name to offer. A leading dot would hide
    // the file, and adoptOrphans passes over such names.
    if (base.isEmpty() || base.startsWith(u'.'))
        return QStringLiteral("Link");
    return base;
}

void ShelfManager::saveWebLink(const QUrl &url)
{
    if (!url.isValid() || url.isLocalFile())
        return;
    const QString name = linkBaseName(url);
    writeDrop(name, kLinkExtension, linkFileBytes(url, name));
}

// Gives the web address held in a link file, or an empty QUrl for anything else, so callers need
// only one test.
QUrl ShelfManager::linkInFile(const QString &path)
{
    if (!path.endsWith(u'.' + kLinkExtension))
        return {};
    const OutsideFile::Read read = OutsideFile::whole(path, 64 * 1024);
    if (!read.ok())
        return {};
    bool isLink = false;
    QUrl url;
    // Lines are matched wherever they stand, whatever section they are in, and if several begin
    // with "URL=" the last one counts.
    for (const QByteArray &line : read.bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed == "Type=Link")
            isLink = true;
        else if (trimmed.startsWith("URL="))
            url = QUrl::fromEncoded(trimmed.mid(4), QUrl::StrictMode);
    }
    // Only http and https with a host get through. A file in the drops folder or elsewhere may
    // name any scheme, and a "file:" address or a bare "http:" gives the empty result.
    const QString scheme = url.scheme().toLower();
    if (!isLink || !url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url;
}

// Writes on the pool and shelves the file only once it is complete. The name in the result may
// differ from the stem, since writeNewFile numbers it when taken; a failed write adds no entry.
void ShelfManager::writeDrop(const QString &stem, const QString &ext, const QByteArray &bytes)
{
    ++m_pendingJobs;
    PoolWork::run(
        this, [folder = m_files.drops, stem, ext, bytes] { return writeNewFile(folder, stem, ext, bytes); },
        [this](const std::optional<QString> &path) {
            --m_pendingJobs;
            if (path && !m_flushed)
                add({*path}, false);
        });
}

void ShelfManager::startScreenshotWatcher()
{
    // Connecting twice would deliver each signal twice.
    if (m_watching)
        return;
    m_watching = true;
    // Connected before start, so nothing the source emits while starting is missed.
    connect(&m_screenshots, &ScreenshotSource::gathered, this, &ShelfManager::screenshotsGathered);
    connect(&m_screenshots, &ScreenshotSource::found, this, &ShelfManager::screenshotFound);
    m_screenshots.start();
}

void ShelfManager::screenshotsGathered(const QList<ScreenshotSource::File> &files)
{
    // Those already there are remembered, never shelved.
    for (const ScreenshotSource::File &file : files)
        m_knownScreenshotPaths.insert(file.path);
}

void ShelfManager::screenshotFound(const ScreenshotSource::File &file)
{
    if (m_knownScreenshotPaths.contains(file.path))
        return;
    // Remembered before the setting is looked at: a capture found while automatic shelving is off
    // is not shelved if it is reported again after the setting is turned on.
    m_knownScreenshotPaths.insert(file.path);
    // Without a valid creation time the present counts, which normally falls after launch, so the
    // file is treated as new.
    const QDateTime created = file.created.isValid() ? file.created : m_clock.now();
    // Strictly later: a file created at the very instant of launch is not new. With no settings
    // store, shelving is on.
    if (created > m_launchDate && (!m_settings || m_settings->autoShelfScreenshots()))
        handleNewScreenshot(file.path);
}

void ShelfManager::handleNewScreenshot(const QString &path)
{
    // Finished handles are removed here, so the list does not grow with each capture of a long
    // session.
    std::erase_if(m_screenshotWork, [](const TaskHandle &work) { return !work.isActive(); });
    // The file is checked again after the delay, because it may have been deleted or renamed
    // meanwhile.
    m_screenshotWork.push_back(m_scheduler.after(screenshotDelay, [this, path] {
        if (QFileInfo::exists(path))
            ingestCapture(path);
    }));
}

void ShelfManager::ingestCapture(const QString &path)
{
    add({path}, true);
    // Shelving has already happened at this point; the setting governs only the event. With no
    // settings store the event is sent.
    if (m_settings && !m_settings->screenshotFlash())
        return;
    QPointer<ShelfManager> self(this);
    // A separate request from the one add makes, at the flash's own size. The image is passed on
    // even when null, so receivers of screenshotEvent must expect that.
    m_thumbnailer.request(path, flashPixels, [self](QImage image) {
        if (self)
            Q_EMIT self->screenshotEvent(image);
    });
}

std::optional<ShelfItem> ShelfManager::itemWithId(const QString &id) const
{
    // Malformed text parses to a null id, which is turned away before the search. The result is a
    // copy, so it stays valid after the entry is removed.
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull())
        return std::nullopt;
    for (const ShelfItem &item : items())
        if (item.id == uuid)
            return item;
    return std::nullopt;
}

void ShelfManager::removeItem(const QString &id)
{
    if (const auto item = itemWithId(id))
        remove(*item);
}

void ShelfManager::copyItem(const QString &id)
{
    if (const auto item = itemWithId(id))
        copyToPasteboard(*item);
}

void ShelfManager::copyAll()
{
    if (items().isEmpty())
        return;
    copyAllToPasteboard();
    // Copying again while the flag is up emits no second signal, but a new reset is scheduled and
    // its handle replaces the old one.
    if (!m_copiedAll) {
        m_copiedAll = true;
        Q_EMIT copiedAllChanged();
    }
    m_copiedReset = m_scheduler.after(copiedFlagDuration, [this] {
        m_copiedAll = false;
        Q_EMIT copiedAllChanged();
    });
}

bool ShelfManager::canTake(const QStringList &formats)
{
    return ShelfProvider::acceptsFormats(formats);
}

bool ShelfManager::takeDrop(const QList<QUrl> &urls, const QString &text, const QString &imageFormat,
                            const QByteArray &imageData, const QByteArray &mozUrl)
{
    // Rebuilds a mime object from the separate parts of the drop, so that fromMimeData can sort
    // them as it would any other. Empty parts are left out, or their format would seem to be
    // present.
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    // The prefix test keeps the image bytes from being stored under another format, such as
    // "text/plain", where they would replace the dropped text.
    if (imageFormat.startsWith(u"image/") && !imageData.isEmpty())
        data.setData(imageFormat, imageData);
    if (!mozUrl.isEmpty())
        data.setData(QStringLiteral("text/x-moz-url"), mozUrl);
    return addProviders(ShelfProvider::fromMimeData(data));
}
