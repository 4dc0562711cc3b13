#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// Where an icon theme keeps an icon, found as the freedesktop icon theme rules say: the theme's
// folders (its index.theme), the themes it inherits, hicolor, then the unthemed folders. Only
// index.theme files are read (through OutsideFile, under a cap) and only whether a file exists is
// asked of the others: the icon itself is read by whoever asked (IconFile), so a FIFO or device
// where an icon should be stops nothing here. Blocks on the file system: never on the GUI thread.
// Thread-safe.
class IconThemes {
public:
    struct Places {
        // Folders holding themes, searched in order: $HOME/.icons, then icons/ in $XDG_DATA_HOME
        // and each of $XDG_DATA_DIRS.
        QStringList themeFolders;
        // Icons of no theme, after every theme: /usr/share/pixmaps.
        QStringList unthemedFolders;
        static Places standard();
    };

    // One subfolder of a theme, as its index.theme describes it.
    struct Directory {
        enum class Type { fixed, scalable, threshold };
        QString path;
        Type type = Type::threshold;
        int size = 0;
        int scale = 1;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        // Whether the folder is meant for `pixels` (its size times its scale); how far from it.
        bool matches(int pixels) const;
        int distance(int pixels) const;
    };
    struct Index {
        QStringList parents;
        QList<Directory> directories;
    };
    static constexpr qint64 maxIndexBytes = 1 << 20;
    // An index.theme's text: its directories (those with a size) and the themes it inherits. A
    // line it cannot read is skipped.
    static Index parseIndex(QByteArrayView text);

    explicit IconThemes(Places places);
    // The program's: the standard places as the environment names them when first asked.
    static IconThemes &standard();

    // The file of the icon `name` (a theme name, never a path) closest to `pixels` a side, as
    // `theme` (empty: hicolor) shows it; empty when no theme has it.
    QString find(const QString &theme, const QString &name, int pixels) const;

private:
    std::shared_ptr<const Index> index(const QString &theme) const;
    QString findIn(const QString &theme, const QString &name, int pixels, QStringList &seen) const;

    Places m_places;
    mutable QMutex m_mutex;
    // By theme: the index and the file it was read from, with that file's size and time, so an
    // edited or newly installed theme is read again.
    struct Kept {
        QString file;
        qint64 size = -1;
        qint64 modified = -1;
        std::shared_ptr<const Index> index;
    };
    mutable QHash<QString, Kept> m_indexes;
};
