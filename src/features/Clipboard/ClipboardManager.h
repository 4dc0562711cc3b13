#pragma once

#include "AppFeature.h"
#include "ClipboardItem.h"
#include "ClipboardItemModel.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "StoreDocument.h"

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class SettingsStore;
class SystemClipboard;

// The clipboard history: records each new piece of copied content (text, link, colour, code,
// image, files) at the front, folds a repeat of the newest entry into it, keeps
// max(clipboardLimit, 10) entries, and puts an entry back on request. It owns clipboard.json
// (written on the thread pool 0.8 s after the last change, and at flush) and its pictures in
// the images folder. Changes arrive as clipboard events; nothing polls. Content is read,
// classified, hashed and written off the main thread, one change at a time in clipboard order.
// Main thread only.
class ClipboardManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ClipboardItemModel *items READ itemModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    // Upper-case UUID of the entry just put back (for 1.2 s), else "".
    Q_PROPERTY(QString copiedItemId READ copiedItemIdText NOTIFY copiedItemIdChanged)

public:
    static constexpr double saveDelay = 0.8;
    static constexpr double copiedFlagDuration = 1.2;
    static constexpr int minimumLimit = 10;
    // A settings change reaches the limit this long after the last one.
    static constexpr double settingsDebounce = 0.3;

    struct Files {
        QString history; // clipboard.json
        QString images; // ClipboardImages folder
        // In the support folder.
        static Files standard();
    };

    ClipboardManager(SettingsStore *settings, SystemClipboard &clipboard, Scheduler &scheduler, const Clock &clock,
                     Files files, QObject *parent = nullptr);
    ~ClipboardManager() override;
    static ClipboardManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<ClipboardManager>(engine);
    }

    const QList<ClipboardItem> &items() const;
    ClipboardItemModel *itemModel() const { return m_model; }
    int count() const { return int(items().size()); }
    std::optional<QUuid> copiedItemID() const { return m_copiedItemID; }
    QString copiedItemIdText() const;
    const Files &files() const { return m_files; }

    // Loads the history and starts following the clipboard; the content on it at that moment
    // is not recorded. Idempotent.
    void start() override;
    // At quit: stops following the clipboard and writes the history when it was loaded and
    // changed since the last write.
    void flush() override;

    // Puts the entry's content back on the clipboard (not recorded again), moves the entry to
    // the front and marks it copied for 1.2 s. An image whose file is gone, or files none of
    // which exist, change nothing.
    void copy(const ClipboardItem &item);
    void deleteItem(const ClipboardItem &item);
    void clear();
    // The picture file of an image entry; empty for other entries.
    QString imagePath(const ClipboardItem &item) const;

    // By upper-case id, for views.
    Q_INVOKABLE void copy(const QString &id);
    Q_INVOKABLE void deleteItem(const QString &id);
    Q_INVOKABLE void clearAll() { clear(); }

    // True while a change is being read and recorded, or an entry's picture read to be put back.
    bool hasPendingWork() const { return m_reading || m_copyJob; }
    // The clipboard's change count as of the last change read (or made) by the history.
    quint64 seenChangeCount() const { return m_changeCount; }

Q_SIGNALS:
    void itemsChanged();
    void copiedItemIdChanged();

private:
    // Trims to effectiveLimit(); run after each insert and once per settings change (debounced),
    // by this class alone.
    void applyLimit();

    // One change being read: the formats still to try, in order.
    struct Reading {
        quint64 change = 0;
        QStringList fileFormats;
        QString imageType;
    };
    void load();
    void clipboardChanged();
    void poll();
    void readNext(Reading reading);
    void readImage(Reading reading);
    bool isStale(const Reading &reading) const;
    void readingDone();
    void storeImage(QByteArray bytes, qint64 hash);
    ClipboardItem dated(ClipboardItem item) const;
    void record(ClipboardItem item);
    void bumpFirst();
    void schedulePersist();
    // Their pictures (only a bare "<UUID>.png" inside the images folder), deleted off the main thread.
    void removeOrphanPictures(const std::optional<QList<ClipboardItem>> &named);
    void removeBackingFiles(const QList<ClipboardItem> &gone);
    void finishCopy(const ClipboardItem &item);
    int effectiveLimit() const;
    std::optional<ClipboardItem> itemWithId(const QString &id) const;

    SettingsStore *m_settings;
    SystemClipboard &m_clipboard;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    Files m_files;
    ClipboardItemModel *m_model;
    StoreDocument m_document;

    quint64 m_changeCount;
    bool m_started = false;
    bool m_flushed = false;
    bool m_reading = false;
    bool m_pollAfterWork = false;
    bool m_copyJob = false;
    quint64 m_copyGeneration = 0;
    std::optional<QUuid> m_copiedItemID;
    TaskHandle m_pollWork;
    TaskHandle m_copiedReset;
    TaskHandle m_settingsWork;
};
