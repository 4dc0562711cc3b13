/*
 * Reads Qt's screen list afresh on each call and keeps nothing, so an index from mainScreen() fits
 * a list from screens() only while the screen set stays the same.
 */
#include "ScreenSource.h"
#include "NotchGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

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
    // Qt knows only this application's windows here, so the result is null while another program
    // has the focus.
    const QWindow *focus = QGuiApplication::focusWindow();
    if (!focus || !focus->screen())
        return std::nullopt;
    // A screen no longer in the list gives -1, which becomes nullopt.
    const qsizetype index = QGuiApplication::screens().indexOf(focus->screen());
    return index >= 0 ? std::optional<qsizetype>(index) : std::nullopt;
}
