/*
 * Finds a small picture for a file in three attempts, each made only when the one before gave
 * nothing: the shared thumbnail cache, the file decoded as an image, then an icon for its type.
 * The attempts are static and take what they need as arguments, so a request can run them on the
 * thread pool without touching the object's members.
 */
#include "ShelfThumbnailer.h"

#include "IconFile.h"
#include "IconTheme.h"
#include "MimeTypes.h"
#include "OutsideFile.h"
#include "PoolWork.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

ShelfThumbnailer::ShelfThumbnailer(QString cacheFolder, QObject *parent)
    : ShelfThumbnailer(std::move(cacheFolder), IconThemes::standard(), parent)
{}

ShelfThumbnailer::ShelfThumbnailer(QString cacheFolder, const IconThemes &themes, QObject *parent)
    : QObject(parent), m_cacheFolder(std::move(cacheFolder)), m_themes(&themes)
{}

QString ShelfThumbnailer::standardCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

QImage ShelfThumbnailer::cached(const QString &cacheFolder, const QString &path, QSize pixels)
{
    const QFileInfo file(path);
    if (cacheFolder.isEmpty() || !file.exists())
        return {};
    // The cache names a thumbnail by the MD5 of the file's encoded absolute URI, so a relative
    // path or another encoding would miss it.
    const QByteArray uri = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
    const int side = std::max(pixels.width(), pixels.height());
    // The best fitting size is tried first: 96 × 72 starts at normal, 192 × 144 at large.
    const QStringList sizes =
        side <= 128 ? QStringList{"normal", "large", "x-large"} : QStringList{"large", "x-large", "normal"};
    const QString mtime = QString::number(file.lastModified().toSecsSinceEpoch());
    for (const QString &size : sizes) {
        const QString cachedPath = QDir(cacheFolder).filePath(size + u'/' + name);
        // The cache is every program's: what lies there is opened as nothing but a file.
        OutsideFile::Opened opened = OutsideFile::open(cachedPath);
        QFile cachedFile;
        if (!opened.into(cachedFile))
            continue;
        // The keys hold "::", which only the image's own text map keeps whole.
        QImageReader cached(&cachedFile, "png");
        // With detection off, a cached file that is not PNG fails to read and the next size is
        // tried.
        cached.setAutoDetectImageFormat(false);
        QImage image = cached.read();
        // A picture without a recorded time is passed over like an outdated one.
        if (image.isNull() || image.text(QStringLiteral("Thumb::MTime")) != mtime)
            continue;
        // Pictures are shrunk but never enlarged: for 192 × 144, a 256 × 256 picture becomes 144 ×
        // 144, while one of 128 × 96 is returned as it is.
        if (!image.isNull())
            return image.size().width() > pixels.width() || image.size().height() > pixels.height()
                       ? image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       : image;
    }
    return {};
}

QImage ShelfThumbnailer::decoded(const QString &path, QSize pixels)
{
    return IconFile::read(path, pixels, IconFile::Fit::picture);
}

void ShelfThumbnailer::request(const QString &path, QSize pixels, Answer answer)
{
    // The theme name is read here, on the calling thread, and copied into the job along with the
    // folder and path. The themes are passed by pointer and must outlive the job.
    PoolWork::run(
        this,
        [cache = m_cacheFolder, path, pixels, themes = m_themes, theme = QIcon::themeName()] {
            QImage image = cached(cache, path, pixels);
            if (image.isNull())
                image = decoded(path, pixels);
            return image.isNull() ? icon(*themes, theme, path, pixels) : image;
        },
        [answer = std::move(answer)](const QImage &image) { answer(image); });
}

QImage ShelfThumbnailer::icon(const IconThemes &themes, const QString &theme, const QString &path, QSize pixels)
{
    // The first name the theme has a file for decides the result, even if that file then reads as
    // null.
    for (const QString &name : MimeTypes::iconNames(MimeTypes::ofFile(path)))
        if (const QString file = themes.find(theme, name, std::max(pixels.width(), pixels.height())); !file.isEmpty())
            return IconFile::read(file, pixels);
    return {};
}
