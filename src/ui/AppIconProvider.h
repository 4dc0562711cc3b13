#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// Application icons for the views, by a desktop entry's Icon value: a theme icon name, or an
// absolute path to an image file (a regular file of at most maxFileBytes, nothing else); or by
// the name of a picture held in memory (AppIconImages, found in the engine's feature registry:
// a window's own icon). Views ask for `AppIcons.source(iconName)`; every engine that loads views
// has the provider (it is added with the import paths). Runs on the GUI thread: the icon theme
// is not thread-safe.
class AppIconProvider final : public QQuickImageProvider {
public:
    static constexpr const char *providerName = "appicon";
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // `engine`: whose feature registry holds the pictures in memory; none, none of them.
    explicit AppIconProvider(QQmlEngine *engine = nullptr);
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

    static void install(QQmlEngine &engine);
    // "image://appicon/<the name in Base64url>", so any name survives the URL; empty for none.
    static QUrl source(const QString &iconName);
    // The name a source() URL carries; empty for any other URL.
    static QString iconName(const QUrl &source);
    // The icon fitted into the size asked for (without one: a file's own size up to 256 a side,
    // a theme icon at 64); a null pixmap when there is none.
    static QPixmap load(const QString &iconName, const QSize &requestedSize);
    // The same, and a picture in memory of that engine (fitted into the size asked for, else at
    // its own size).
    static QPixmap load(QQmlEngine *engine, const QString &iconName, const QSize &requestedSize);

private:
    QQmlEngine *m_engine;
};

// QML face: AppIcons.source(iconName).
class AppIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE QUrl source(const QString &iconName) const { return AppIconProvider::source(iconName); }
    // The source when such an icon exists (a theme icon, or a regular file at an absolute
    // path), else an empty URL, so a view draws its own stand-in instead of failing to load.
    Q_INVOKABLE QUrl sourceIfAny(const QString &iconName) const;
};
