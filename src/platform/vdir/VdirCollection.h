#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A folder of collections in vdir layout: each subfolder (or link to one) of the root is one
// collection of items, one iCalendar object per "<name>.ics" file, with optional "displayname"
// and "color" files beside them. Any CalDAV sync tool can fill such a folder.
//
// Names that reach a path are checked first: a collection is one entry of the root and an item
// one ".ics" entry of its collection, so no name ("..", "a/b", "/etc") leads outside the root.
// Thread-safe: it holds only the root's path.
class VdirCollection {
public:
    struct Folder {
        QString name; // the subfolder's name (its id)
        QString path; // root/name
        QString displayName; // first line of "displayname", trimmed; else the name
        QString color; // first line of "color", trimmed, as written ("" when absent)
        bool writable = false;
        bool isLink = false;
        bool hasOwnFiles = false; // "displayname" or "color" is there
    };

    struct Item {
        QString name; // "<something>.ics"
        QString path;
        qint64 modifiedNs = 0; // modification time in nanoseconds since 1970
        qint64 size = 0;
    };

    // An item's entry as the folder lists it, without looking at the file.
    struct Entry {
        QString name; // "<something>.ics"
        quint64 inode = 0; // of the entry itself (a link's own): a file renamed over it has another
    };

    explicit VdirCollection(QString root);
    const QString &root() const { return m_root; }

    // True when the root exists (made 0700 when missing) and is readable and writable.
    bool ensureAccessible() const;

    // Every collection in folder-name order; entries that are no folder are passed over.
    QList<Folder> folders() const;
    std::optional<Folder> folder(const QString &name) const;
    // The ".ics" files of a collection, in name order.
    QList<Item> items(const QString &folder) const;
    // The item entries of a collection, unsorted, from one read of its folder and no look at a
    // file: what was added, removed or replaced since an earlier read. Nothing when the folder
    // cannot be read.
    std::optional<QList<Entry>> itemEntries(const QString &folder) const;
    // The ".ics" files at the root itself, in name order (a calendar exported into the folder
    // rather than into a collection of its own).
    QList<Item> rootItems() const;

    static bool isFolderName(const QString &name);
    static bool isItemName(const QString &name);
    // root/folder/item, or "" when either name is refused.
    QString itemPath(const QString &folder, const QString &item) const;
    // root/folder, or "" when the name is refused.
    QString folderPath(const QString &folder) const;

    // A fresh name for a collection the first write into it makes (writes make missing
    // folders 0700), so nothing is made here; nothing when the root exists and is not this
    // user's to write in.
    std::optional<QString> newFolderName() const;
    QString displayNamePath(const QString &folder) const;
    static QByteArray displayNameBytes(const QString &displayName);
    // The folder holds a collection's own files: its "displayname", its "color" or an item. An
    // empty folder (a mount point with nothing mounted on it) or one that cannot be read holds
    // none: the collection is missing, not emptied.
    bool holdsCollection(const QString &folder) const;
    // The collection is there and this user may add, change and remove its items.
    bool isWritableFolder(const QString &folder) const;
    // Moves the collection to the desktop trash; for a link, only the link goes. Nothing
    // outside the root is touched.
    bool trashFolder(const QString &name) const;

private:
    static QList<Item> itemsIn(const QString &base);

    QString m_root;
};
