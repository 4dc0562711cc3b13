#include "AppIconProvider.h"

#include "AppIconImages.h"
#include "FeatureRegistry.h"
#include "ImageDecoding.h"
#include "OutsideFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QQmlEngine>

namespace {
// Without a size asked for: the picture's own, at most this much a side (a small file can
// still claim a huge picture).
constexpr int largestSide = 256;
constexpr int themeSide = 64;

QPixmap fromFile(const QString &path, const QSize &requested)
{
    // One open for the check and the read, so both see the same file.
    OutsideFile::Opened opened = OutsideFile::open(path);
    QFile file;
    if (opened.fileSize > AppIconProvider::maxFileBytes || !opened.into(file))
        return {};
    QImageReader reader(&file, ImageDecoding::suffixFormat(path));
    ImageDecoding::nameFormat(reader);
    const QSize natural = reader.size();
    if (!natural.isValid())
        return {};
    QSize target = requested.isValid() ? natural.scaled(requested, Qt::KeepAspectRatio) : natural;
    if (target.width() > largestSide || target.height() > largestSide)
        target = target.scaled(largestSide, largestSide, Qt::KeepAspectRatio);
    reader.setScaledSize(target);
    return QPixmap::fromImage(reader.read());
}

QString decodedName(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(), QByteArray::Base64UrlEncoding
                                                                           | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}
}

AppIconProvider::AppIconProvider(QQmlEngine *engine)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), m_engine(engine)
{}

void AppIconProvider::install(QQmlEngine &engine)
{
    if (!engine.imageProvider(QLatin1String(providerName)))
        engine.addImageProvider(QLatin1String(providerName), new AppIconProvider(&engine));
}

QUrl AppIconProvider::source(const QString &iconName)
{
    if (iconName.isEmpty())
        return {};
    const QByteArray encoded =
        iconName.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerName), QString::fromLatin1(encoded)));
}

QUrl AppIcons::sourceIfAny(const QString &iconName) const
{
    bool found = false;
    if (AppIconImages::isMemoryName(iconName))
        found = !AppIconProvider::load(qmlEngine(this), iconName, QSize(1, 1)).isNull();
    else if (iconName.startsWith(QLatin1Char('/')))
        found = QFileInfo(iconName).isFile();
    else if (!iconName.isEmpty() && !iconName.contains(QLatin1Char('/')))
        found = QIcon::hasThemeIcon(iconName);
    return found ? AppIconProvider::source(iconName) : QUrl();
}

QString AppIconProvider::iconName(const QUrl &source)
{
    if (source.scheme() != QLatin1String("image") || source.host() != QLatin1String(providerName))
        return {};
    return decodedName(source.path().mid(1));
}

QPixmap AppIconProvider::load(const QString &iconName, const QSize &requestedSize)
{
    const QSize size = requestedSize.width() > 0 && requestedSize.height() > 0 ? requestedSize : QSize();
    if (iconName.isEmpty())
        return {};
    if (iconName.startsWith(QLatin1Char('/')))
        return fromFile(iconName, size);
    // A name with a path in it is neither a theme name nor an absolute path.
    if (iconName.contains(QLatin1Char('/')))
        return {};
    const QIcon icon = QIcon::fromTheme(iconName);
    return icon.isNull() ? QPixmap() : icon.pixmap(size.isValid() ? size : QSize(themeSide, themeSide));
}

QPixmap AppIconProvider::load(QQmlEngine *engine, const QString &iconName, const QSize &requestedSize)
{
    if (!AppIconImages::isMemoryName(iconName))
        return load(iconName, requestedSize);
    const auto *images =
        engine ? qobject_cast<AppIconImages *>(FeatureRegistry::of(engine).installed(typeid(AppIconImages))) : nullptr;
    const QImage image = images ? images->image(iconName) : QImage();
    if (image.isNull())
        return {};
    if (requestedSize.width() <= 0 || requestedSize.height() <= 0)
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap AppIconProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    QPixmap pixmap = load(m_engine, decodedName(id), requestedSize);
    if (size)
        *size = pixmap.size();
    return pixmap;
}
