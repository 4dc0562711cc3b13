#pragma once

#include <QImage>
#include <QObject>

// A screenshot notice's thumbnail as its wing view reads it. An image does not survive the
// trip through a notice's property map into QML; an object holding it does.
class HUDThumbnail : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image CONSTANT)
    Q_PROPERTY(bool isNull READ isNull CONSTANT)

public:
    explicit HUDThumbnail(QImage image, QObject *parent = nullptr) : QObject(parent), m_image(std::move(image)) {}

    QImage image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }

private:
    QImage m_image;
};
