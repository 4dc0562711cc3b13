#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "ScreenshotSource.h"
#include "ShelfItem.h"
#include "ShelfItemModel.h"
#include "ShelfProvider.h"
#include "StoreDocument.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <vector>
#include <QtQml/qqmlregistration.h>

class Clock;
class SettingsStore;
class SystemClipboard;
class Thumbnailer;

// The file shelf: files at hand, newest first; an addition past 40 pushes the oldest out (a
// load keeps every entry it can read, so nothing shelved is lost to a load). Entries refer
// to files where they lie; the shelf owns (and deletes when their entry leaves) only what lies in its drops folder:
// dropped images, saved links, captures. It owns shelf.json (written off the main thread 0.8 s
// after the last change and at flush, only once loaded), takes drops, and shelves new screenshots.
// Main thread; file writes and image work run on the thread pool.
class ShelfManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ShelfItemModel *items READ itemModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    // True for 1.3 s after the whole shelf was copied.
    Q_PROPERTY(bool copiedAll READ copiedAll NOTIFY copiedAllChanged)

public:
    static constexpr int maxItems = 40;
    static constexpr double saveDelay = 0.8;
    static constexpr double screenshotDelay = 0.6;
    static constexpr double copiedFlagDuration = 1.3;
    // 96 × 72 and 48 × 36 pixels at scale 2.
    static constexpr QSize thumbnailPixels{192, 144};
    static constexpr QSize flashPixels{96, 72};

    struct Files {
        QString shelf; // shelf.json
        QString drops; // ShelfDrops folder
        // In the support folder.
        static Files standard();
    };
    struct Services {
        SystemClipboard &clipboard;
        Thumbnailer &thumbnailer;
        ScreenshotSource &screenshots;
        Scheduler &scheduler;
        const Clock &clock;
    };

    ShelfManager(SettingsStore *settings, Services services, Files files, QObject *parent = nullptr);
    ~ShelfManager() override;
    static ShelfManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<ShelfManager>(engine);
    }

    const QList<ShelfItem> &items() const { return m_model->items(); }
    const QHash<QUuid, QImage> &thumbnails() const { return m_model->thumbnails(); }
    ShelfItemModel *itemModel() const { return m_model; }
    int count() const { return int(items().size()); }
    const Files &files() const { return m_files; }
    bool isLoaded() const { return m_document.isLoaded(); }

    // Reads shelf.json (entry by entry; entries whose file is gone are dropped) and takes back
    // files in the drops folder that no entry names (left by a quit before the save). Once.
    void load();
    // Shelves screenshots that appear from now on. Once.
    void startScreenshotWatcher();

    // Each existing path goes to the front in turn (a path already on the shelf moves there,
    // keeping its entry); past 40 the oldest leave. A save follows in any case.
    void add(const QStringList &paths, bool isScreenshot);
    void remove(const ShelfItem &item);
    void clear();
    void copyAllToPasteboard();
    void copyToPasteboard(const ShelfItem &item);

    // Drops: true when at least one item was of a kind the shelf takes; entries appear later.
    bool addProviders(const QList<ShelfProvider> &providers);
    // Writes the PNG as "Image <date> at <time>.png" in the drops folder and shelves it.
    void saveDroppedImage(const QByteArray &png);
    // Writes a link file named after the host in the drops folder and shelves it.
    void saveWebLink(const QUrl &url);
    // A screenshot to shelve (captures and the watcher): added as such, and flashed when the
    // setting says so.
    void ingestCapture(const QString &path);

    // The link a saved link file holds (http or https only); empty for anything else.
    static QUrl linkInFile(const QString &path);
    // The link file's name for a link: its host, or "Link".
    static QString linkBaseName(const QUrl &url);

    // For views, by upper-case id.
    Q_INVOKABLE void removeItem(const QString &id);
    Q_INVOKABLE void clearAll() { clear(); }
    // Copies the whole shelf and raises copiedAll for 1.3 s.
    Q_INVOKABLE void copyAll();
    bool copiedAll() const { return m_copiedAll; }
    // Whether a drag offering these MIME types can be shelved.
    Q_INVOKABLE static bool canTake(const QStringList &formats);
    // A drop as QML hands it over (URLs, text, one image's data, Firefox's link data).
    Q_INVOKABLE bool takeDrop(const QList<QUrl> &urls, const QString &text, const QString &imageFormat,
                              const QByteArray &imageData, const QByteArray &mozUrl);
    Q_INVOKABLE void copyItem(const QString &id);
    Q_INVOKABLE QStringList allPaths() const;
    std::optional<ShelfItem> itemWithId(const QString &id) const;

    // Loads, then watches for screenshots.
    void start() override;
    // Stops what is scheduled and writes the shelf when it was loaded and changed.
    void flush() override;

    // File writes or image work under way (tests wait for them).
    bool hasPendingWork() const { return m_pendingJobs > 0 || m_document.isWriting(); }

Q_SIGNALS:
    void itemsChanged();
    void copiedAllChanged();
    // A thumbnail of a screenshot just shelved (null when none could be made).
    void screenshotEvent(const QImage &thumbnail);

private:
    void requestThumbnail(const ShelfItem &item);
    void deleteBackingFileIfOwned(const ShelfItem &item);
    void deleteOwnedLater(const QString &path);
    void schedulePersist();
    void writeDrop(const QString &stem, const QString &ext, const QByteArray &bytes);
    void screenshotsGathered(const QList<ScreenshotSource::File> &files);
    void screenshotFound(const ScreenshotSource::File &file);
    void handleNewScreenshot(const QString &path);
    QList<ShelfItem> adoptOrphans(QList<ShelfItem> items);

    SettingsStore *m_settings;
    SystemClipboard &m_clipboard;
    Thumbnailer &m_thumbnailer;
    ScreenshotSource &m_screenshots;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    Files m_files;
    ShelfItemModel *m_model;
    StoreDocument m_document;
    QDateTime m_launchDate;

    bool m_watching = false;
    bool m_flushed = false;
    int m_pendingJobs = 0;
    QSet<QString> m_knownScreenshotPaths;
    TaskHandle m_copiedReset;
    bool m_copiedAll = false;
    std::vector<TaskHandle> m_screenshotWork;
};
