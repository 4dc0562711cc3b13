#include "ScreenSource.h"
#include "NotchGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

QtScreenSource::QtScreenSource(QObject *parent) : ScreenSource(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        Q_EMIT changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenSource::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenSource::changed);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
}

void QtScreenSource::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenSource::changed);
}

QList<ScreenDescription> QtScreenSource::screens() const
{
    // Qt lists the primary screen first.
    QList<ScreenDescription> result;
    for (QScreen *screen : QGuiApplication::screens())
        result.append(describeScreen(*screen));
    return result;
}

std::optional<qsizetype> QtScreenSource::mainScreen() const
{
    const QWindow *focus = QGuiApplication::focusWindow();
    if (!focus || !focus->screen())
        return std::nullopt;
    const qsizetype index = QGuiApplication::screens().indexOf(focus->screen());
    return index >= 0 ? std::optional<qsizetype>(index) : std::nullopt;
}
