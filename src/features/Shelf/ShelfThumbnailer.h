#pragma once

#include "Thumbnailer.h"

#include <QObject>

// Thumbnails from the freedesktop thumbnail cache when it holds a current one, else the image
// itself decoded at size on the thread pool; icons from the icon theme by the file's type.
class ShelfThumbnailer final : public QObject, public Thumbnailer {
    Q_OBJECT
public:
    explicit ShelfThumbnailer(QString cacheFolder, QObject *parent = nullptr);
    // $XDG_CACHE_HOME/thumbnails.
    static QString standardCacheFolder();

    void request(const QString &path, QSize pixels, Answer answer) override;
    QImage icon(const QString &path, QSize pixels) override;

    // The cache's picture of `path` when it is current (its recorded time matches the file's),
    // else null. Any thread.
    static QImage cached(const QString &cacheFolder, const QString &path, QSize pixels);
    // The image file decoded to fit `pixels`; null for anything that is not an image. Any thread.
    static QImage decoded(const QString &path, QSize pixels);

private:
    QString m_cacheFolder;
};
