#pragma once

#include <QCoreApplication>
#include <QQuickView>

// Qt Quick's software renderer frees a texture whose image went away only at the end of the
// next frame; a window closed before that frame keeps such textures until the process ends
// (a leak to the leak checker). Take the content down, let late deletions run, draw once more.
inline void releaseQuickContent(QQuickView &view)
{
    view.setSource(QUrl());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.grabWindow();
}

// The same for a window whose content the test made itself and has just destroyed.
inline void releaseQuickContent(QQuickWindow &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.grabWindow();
}
