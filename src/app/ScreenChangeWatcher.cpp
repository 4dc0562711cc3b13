/*
 * Connects to the screens present at construction and to each one added later, and funnels their
 * changes and the application's own into screensChanged().
 */
#include "ScreenChangeWatcher.h"

#include <QGuiApplication>
#include <QScreen>

ScreenChangeWatcher::ScreenChangeWatcher(QGuiApplication *app, QObject *parent) : QObject(parent)
{
    if (!app)
        return;
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    // The new screen is watched before the signal goes out; without that its later geometry
    // changes would pass unnoticed.
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        Q_EMIT screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenChangeWatcher::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenChangeWatcher::screensChanged);
}

void ScreenChangeWatcher::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenChangeWatcher::screensChanged);
}
