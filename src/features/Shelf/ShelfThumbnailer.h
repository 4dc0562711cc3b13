#pragma once

#include "Thumbnailer.h"

#include <QObject>

class IconThemes;

// Thumbnails from the freedesktop thumbnail cache when it holds a current one, else the image
// itself decoded at size on the thread pool, else its type's icon from the desktop's icon theme,
// looked up and read there too.
class ShelfThumbnailer final : public QObject, public Thumbnailer {
    Q_OBJECT
public:
    explicit ShelfThumbnailer(QString cacheFolder, QObject *parent = nullptr);
    // Icons from `themes` (the program's: IconThemes::standard()), which outlives this.
    ShelfThumbnailer(QString cacheFolder, const IconThemes &themes, QObject *parent = nullptr);
    // $XDG_CACHE_HOME/thumbnails.
    static QString standardCacheFolder();

    void request(const QString &path, QSize pixels, Answer answer) override;

    // The cache's picture of `path` when it is current (its recorded time matches the file's),
    // else null. Any thread.
    static QImage cached(const QString &cacheFolder, const QString &path, QSize pixels);
    // The image file decoded to fit `pixels`; null for anything that is not an image. Any thread.
    static QImage decoded(const QString &path, QSize pixels);
    // The icon of the file's type as `theme` shows it, fitted into `pixels`; null when there is
    // none. Any thread.
    static QImage icon(const IconThemes &themes, const QString &theme, const QString &path, QSize pixels);

private:
    QString m_cacheFolder;
    const IconThemes *m_themes;
};
