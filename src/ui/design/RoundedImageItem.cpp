/*
 * Draws one picture clipped to a rounded outline, fetched from the place its source names:
 * resources and in-memory icons at once, local files and other icons on a background runner.
 * Whatever the route, the picture ends in setImage, which announces it and asks for a repaint. The
 * counter m_reads ties background work to the request that began it: a new source or a new icon
 * size raises it, and a result carrying an older number is dropped. Icons are loaded again when
 * the item's size, scene or pixel ratio changes, while other pictures are only rescaled in paint.
 */
#include "RoundedImageItem.h"

#include "AppIconImages.h"
#include "AppIconProvider.h"
#include "BackgroundRunner.h"
#include "ImageDecoding.h"
#include "OutsideFile.h"
#include "design/ContinuousCorners.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>

RoundedImageItem::RoundedImageItem(QQuickItem *parent) : PaintedItem(parent, Painting::Buffered)
{
    setAntialiasing(true);
}

void RoundedImageItem::setImage(const QImage &image)
{
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

// The order matters: the counter goes up before anything is loaded, so a slow read for the
// previous source can't overwrite the new picture. A source that is neither an icon, a resource
// nor a local file leaves the item empty.
void RoundedImageItem::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // A read still under way is for an earlier source.
    const quint64 read = ++m_reads;
    m_iconName = AppIconProvider::iconName(source);
    // Forgetting the last icon size makes loadIcon run even when the new icon is drawn at the same
    // size as the old one.
    m_iconPixels = QSize();
    // Clears the old picture at once and also announces the new source, since both properties
    // share imageChanged.
    setImage(QImage());
    if (!m_iconName.isEmpty()) {
        loadIcon();
        return;
    }
    if (source.scheme() == QLatin1String("qrc")) {
        // Built into the program: in memory, no file to wait on.
        QFile resource(QLatin1Char(':') + source.path());
        setImage(resource.open(QIODevice::ReadOnly) ? ImageDecoding::fromData(resource.readAll()) : QImage());
        return;
    }
    if (source.isLocalFile())
        readOffThread([path = source.toLocalFile()] { return readPicture(path); }, read);
}

// The work runs off the GUI thread, so it must carry copies of what it needs and not touch the
// item. Only the returned part compares the counter and sets the image.
void RoundedImageItem::readOffThread(std::function<QImage()> work, quint64 read)
{
    if (!m_reader)
        m_reader = std::make_shared<ThreadPoolRunner>();
    m_reader->run([this, read, work = std::move(work)]() -> BackgroundRunner::MainPart {
        QImage image = work();
        return [this, read, image = std::move(image)] {
            if (read == m_reads)
                setImage(image);
        };
    });
}

QImage RoundedImageItem::readPicture(const QString &path)
{
    const OutsideFile::Read read = OutsideFile::whole(path, maxFileBytes);
    return read.ok() ? ImageDecoding::fromData(read.bytes) : QImage();
}

void RoundedImageItem::loadIcon()
{
    // An item without a size yet loads nothing; geometryChange calls again once it has one.
    if (m_iconName.isEmpty() || size().isEmpty())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    // An item of 24 x 24 at a ratio of 1.5 asks for 36 x 36 pixels. The lower bound of 1 keeps a
    // tiny item from asking for an empty image.
    const QSize pixels = (size() * ratio).toSize().expandedTo(QSize(1, 1));
    if (pixels == m_iconPixels)
        return;
    m_iconPixels = pixels;
    // A resize makes a read for the former size out of date. The picture already shown stays until
    // the new one arrives.
    const quint64 read = ++m_reads;
    if (AppIconImages::isMemoryName(m_iconName)) {
        setImage(AppIconProvider::inMemory(qmlEngine(this), m_iconName, pixels));
        return;
    }
    // The theme is asked for here: Qt's icon settings belong to the GUI thread.
    readOffThread(
        [name = m_iconName, pixels, theme = AppIconProvider::desktopTheme()] {
            QImage image = AppIconProvider::load(name, pixels, theme);
            image.setDevicePixelRatio(1);
            return image;
        },
        read);
}

void RoundedImageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    PaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        loadIcon();
}

void RoundedImageItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    PaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        loadIcon();
}

void RoundedImageItem::setRadius(qreal r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    Q_EMIT radiusChanged();
    update();
}

void RoundedImageItem::setFitted(bool fitted)
{
    if (fitted == m_fitted)
        return;
    m_fitted = fitted;
    Q_EMIT fittedChanged();
    update();
}

QRectF RoundedImageItem::cropFor(const QSizeF &imageSize, const QSizeF &target)
{
    if (imageSize.isEmpty() || target.isEmpty())
        return {};
    // The larger of the two ratios makes the image cover the target both ways. For 200 x 100 into
    // 50 x 50 the scale is max(0.25, 0.5) = 0.5, so the part is 100 x 100, starting at x = 50.
    const double scale = std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF part(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((imageSize.width() - part.width()) / 2, (imageSize.height() - part.height()) / 2), part);
}

void RoundedImageItem::paint(QPainter *painter)
{
    const QRectF r = boundingRect();
    if (m_image.isNull() || r.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(ContinuousCorners::roundedRect(r, m_radius));
    if (m_fitted) {
        // The same 200 x 100 image fitted into 50 x 50 becomes 50 x 25, with 12.5 left free above
        // and below.
        QRectF whole(QPointF(), QSizeF(m_image.size()).scaled(r.size(), Qt::KeepAspectRatio));
        whole.moveCenter(r.center());
        painter->drawImage(whole, m_image);
    } else {
        painter->drawImage(r, m_image, cropFor(m_image.size(), r.size()));
    }
}
