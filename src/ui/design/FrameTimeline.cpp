/*
 * Publishes a time value to QML and lets its ticker run only while somebody can see the result.
 * Pausing, item visibility, a change of window and the window's own visibility all lead to
 * refresh(), which alone starts or stops the ticker. Ticks store the time and announce it.
 */
#include "FrameTimeline.h"

#include <QQuickWindow>

FrameTimeline::FrameTimeline(QQuickItem *parent)
    : QQuickItem(parent), m_ticker(1.0 / 30.0, [this](double t) {
          m_time = t;
          Q_EMIT timeChanged();
      })
{
    // A still picture still has the right phase.
    m_time = m_ticker.now();
}

void FrameTimeline::setInterval(qreal interval)
{
    // Negating the comparison rejects NaN along with zero and negative values.
    if (!(interval > 0) || interval == m_ticker.interval())
        return;
    m_ticker.setInterval(interval);
    Q_EMIT intervalChanged();
}

void FrameTimeline::setAligned(bool aligned)
{
    if (aligned == m_ticker.aligned())
        return;
    m_ticker.setAligned(aligned);
    Q_EMIT alignedChanged();
}

void FrameTimeline::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    Q_EMIT pausedChanged();
    refresh();
}

void FrameTimeline::componentComplete()
{
    QQuickItem::componentComplete();
    watchWindow(window());
    refresh();
}

void FrameTimeline::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watchWindow(data.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        refresh();
}

void FrameTimeline::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    // Drop the old window's signal first, or showing and hiding it would still drive this item.
    disconnect(m_windowConnection);
    m_window = window;
    if (window)
        m_windowConnection = connect(window, &QWindow::visibleChanged, this, &FrameTimeline::refresh);
}

void FrameTimeline::refresh()
{
    // Changes during construction are ignored; componentComplete() evaluates them together.
    if (!isComponentComplete())
        return;
    const bool run = !m_paused && isVisible() && m_window && m_window->isVisible();
    if (run == m_ticker.running())
        return;
    m_ticker.setRunning(run);
    Q_EMIT runningChanged();
}
