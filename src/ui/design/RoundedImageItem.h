#pragma once

#include "PaintedItem.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class BackgroundRunner;

// An image scaled to fill the item (keeping its aspect ratio, cropped) and clipped to a continuous-corner rounded rectangle. Takes `image` from a model, or loads
// `source` (a local file or an application icon's `AppIcons.source(name)`, read off the GUI
// thread, the icon at the item's size in device pixels; or a resource). `hasImage` is false while
// the picture is read and where it does not exist; `fitted` draws it whole, centred, instead.
class RoundedImageItem : public PaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage inside a QVariant: QML has no image value type.
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY imageChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(bool fitted READ fitted WRITE setFitted NOTIFY fittedChanged)
public:
    explicit RoundedImageItem(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QVariant imageValue() const { return QVariant::fromValue(m_image); }
    void setImageValue(const QVariant &image) { setImage(image.value<QImage>()); }
    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    bool hasImage() const { return !m_image.isNull(); }
    bool fitted() const { return m_fitted; }
    void setFitted(bool fitted);

    // A picture file someone else may have put in our way, read through OutsideFile under a cap
    // and decoded through ImageDecoding; null when unreadable. Blocks: never on the GUI thread.
    static QImage readPicture(const QString &path);
    static constexpr qint64 maxFileBytes = 32 << 20;

    // The part of an image of `imageSize` that fills `target` without distortion.
    static QRectF cropFor(const QSizeF &imageSize, const QSizeF &target);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();
    void fittedChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Loads the application icon again when the size it is drawn at has changed.
    void loadIcon();
    // Shows what `work` makes on the pool, unless another read has begun since `read`.
    void readOffThread(std::function<QImage()> work, quint64 read);

    QImage m_image;
    QUrl m_source;
    // Reads a file source off the GUI thread; made on first use, its late answers dropped.
    std::shared_ptr<BackgroundRunner> m_reader;
    quint64 m_reads = 0;
    QString m_iconName;
    QSize m_iconPixels;
    qreal m_radius = 0;
    bool m_fitted = false;
};
