#pragma once

#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "IconFile.h"
#include "IconTheme.h"

class QQmlEngine;

// Application icons for the views, by a desktop entry's Icon value: a theme icon name (looked up
// by IconThemes), or an absolute path to an image file (a regular file of at most maxFileBytes,
// nothing else); or by the name of a picture held in memory (AppIconImages, found in the engine's
// feature registry: a window's own icon). Views ask for `AppIcons.source(iconName)`, drawn by a
// RoundedImageItem (which loads it off the GUI thread); every engine that loads views also has
// this provider, so an Image can show one too. Files are looked up and read on the thread pool,
// never on the GUI thread: a FIFO where an icon should be stops nothing.
class AppIconProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char *providerName = "appicon";
    static constexpr qint64 maxFileBytes = IconFile::maxBytes;
    // A theme icon without a size asked for.
    static constexpr int themeSide = 64;

    // `engine`: whose feature registry holds the pictures in memory; none, none of them.
    explicit AppIconProvider(QQmlEngine *engine = nullptr);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    static void install(QQmlEngine &engine);
    // "image://appicon/<the name in Base64url>", so any name survives the URL; empty for none.
    static QUrl source(const QString &iconName);
    // The name a source() URL carries; empty for any other URL.
    static QString iconName(const QUrl &source);

    // The icon theme the desktop chose (as Qt's platform theme tells it). GUI thread.
    static QString desktopTheme();
    // The icon fitted into the size asked for (without one: a file's own size up to 256 a side,
    // a theme icon at themeSide), a theme name as `theme` of `themes` shows it; null when there
    // is none. Blocks on files: never on the GUI thread. Any thread.
    static QImage load(const QString &iconName, QSize requestedSize, const QString &theme,
                       const IconThemes &themes = IconThemes::standard());
    // A picture in memory of that engine, fitted into the size asked for (else at its own size);
    // null for a name of no such picture. GUI thread.
    static QImage inMemory(QQmlEngine *engine, const QString &iconName, QSize requestedSize);

private:
    QQmlEngine *m_engine;
    QString m_theme;
};

// QML face: AppIcons.source(iconName).
class AppIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE QUrl source(const QString &iconName) const { return AppIconProvider::source(iconName); }
};
