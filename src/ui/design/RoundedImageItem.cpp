#include "RoundedImageItem.h"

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

void RoundedImageItem::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // A read still under way is for an earlier source.
    const quint64 read = ++m_reads;
    m_iconName = AppIconProvider::iconName(source);
    m_iconPixels = QSize();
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
    setImage(QImage());
    if (!source.isLocalFile())
        return;
    if (!m_reader)
        m_reader = std::make_shared<ThreadPoolRunner>();
    m_reader->run([this, read, path = source.toLocalFile()]() -> BackgroundRunner::MainPart {
        QImage image = readPicture(path);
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
    if (m_iconName.isEmpty())
        return;
    // The icon theme is not thread-safe: this runs on the GUI thread (setters, geometry), never
    // in paint(), which a threaded renderer calls elsewhere.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    const QSize pixels = size().isEmpty() ? QSize() : (size() * ratio).toSize().expandedTo(QSize(1, 1));
    if (!m_image.isNull() && pixels == m_iconPixels)
        return;
    m_iconPixels = pixels;
    QImage image = AppIconProvider::load(qmlEngine(this), m_iconName, pixels).toImage();
    image.setDevicePixelRatio(1);
    setImage(image);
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

QRectF RoundedImageItem::cropFor(const QSizeF &imageSize, const QSizeF &target)
{
    if (imageSize.isEmpty() || target.isEmpty())
        return {};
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
    painter->drawImage(r, m_image, cropFor(m_image.size(), r.size()));
}
