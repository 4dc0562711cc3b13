#include "AppIconProvider.h"

#include "AppIconImages.h"
#include "FeatureRegistry.h"
#include "PoolWork.h"

#include <QIcon>
#include <QMetaObject>
#include <QQmlEngine>
#include <QQuickTextureFactory>

namespace {
QString decodedName(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(), QByteArray::Base64UrlEncoding
                                                                           | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

QSize asked(QSize size)
{
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

// Answered once, from whichever thread finished the picture.
class IconResponse final : public QQuickImageResponse {
public:
    void answer(QImage image)
    {
        m_image = std::move(image);
        Q_EMIT finished();
    }
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_image.isNull() ? QStringLiteral("no such icon") : QString(); }

private:
    QImage m_image;
};
}

AppIconProvider::AppIconProvider(QQmlEngine *engine) : m_engine(engine), m_theme(desktopTheme()) {}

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

QString AppIconProvider::iconName(const QUrl &source)
{
    if (source.scheme() != QLatin1String("image") || source.host() != QLatin1String(providerName))
        return {};
    return decodedName(source.path().mid(1));
}

QString AppIconProvider::desktopTheme()
{
    // Only the name: asking QIcon for an icon would have Qt open its files here.
    return QIcon::themeName();
}

QImage AppIconProvider::load(const QString &iconName, QSize requestedSize, const QString &theme,
                             const IconThemes &themes)
{
    const QSize size = asked(requestedSize);
    if (iconName.isEmpty())
        return {};
    if (iconName.startsWith(QLatin1Char('/')))
        return IconFile::read(iconName, size);
    // A name with a path in it is neither a theme name nor an absolute path.
    if (iconName.contains(QLatin1Char('/')))
        return {};
    const QSize pixels = size.isValid() ? size : QSize(themeSide, themeSide);
    const QString file = themes.find(theme, iconName, std::max(pixels.width(), pixels.height()));
    return file.isEmpty() ? QImage() : IconFile::read(file, pixels);
}

QImage AppIconProvider::inMemory(QQmlEngine *engine, const QString &iconName, QSize requestedSize)
{
    if (!AppIconImages::isMemoryName(iconName))
        return {};
    const auto *images =
        engine ? qobject_cast<AppIconImages *>(FeatureRegistry::of(engine).installed(typeid(AppIconImages))) : nullptr;
    const QImage image = images ? images->image(iconName) : QImage();
    const QSize size = asked(requestedSize);
    if (image.isNull() || !size.isValid())
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QQuickImageResponse *AppIconProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new IconResponse;
    const QString name = decodedName(id);
    if (AppIconImages::isMemoryName(name)) {
        // The pictures belong to the GUI thread; this is Qt Quick's loading thread, where the
        // response lives too, so it cannot be the call's context. Qt Quick deletes a response
        // only once it has answered (a cancelled one too), so the response outlives this call.
        const bool posted =
            m_engine && QMetaObject::invokeMethod(m_engine, [engine = m_engine, response, name, requestedSize] {
                response->answer(inMemory(engine, name, requestedSize));
            });
        if (!posted)
            response->answer({});
        return response;
    }
    PoolWork::run(
        response, [name, requestedSize, theme = m_theme] { return load(name, requestedSize, theme); },
        [response](const QImage &image) { response->answer(image); });
    return response;
}
