#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

// Application icons that exist only in memory: an X11 window's own picture, for an application
// that has no desktop entry or whose entry names no icon. Kept by application id, at most
// `capacity` of them (the one kept longest ago goes first), each as small as the source made it.
// Views reach one by its name through the application-icon provider; a name has a slash and no
// leading one, so it is never an icon-theme name nor a path. Main thread.
class AppIconImages : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype capacity = 64;

    using QObject::QObject;

    // Keeps (or replaces) the application's picture; a null image forgets it.
    void keep(const QString &applicationId, const QImage &image);
    // The name views ask the provider for; empty when no picture is kept for the application.
    QString nameOf(const QString &applicationId) const;
    // The picture of a name nameOf() gave; null for any other name.
    QImage image(const QString &name) const;
    qsizetype size() const { return m_images.size(); }

    static bool isMemoryName(const QString &name);

Q_SIGNALS:
    void changed(const QString &applicationId);

private:
    QHash<QString, QImage> m_images;
    // Oldest first.
    QStringList m_order;
};
