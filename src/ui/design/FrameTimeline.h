#pragma once

#include "design/FrameTicker.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// The clock of a clock-driven view: `time` (seconds since 2001-01-01 UTC) advances at most
// once per `interval` while the timeline is not paused and is shown in a visible window.
// Otherwise it stands still and costs nothing.
class FrameTimeline : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    // Frames on whole multiples of `interval` (each minute's start for 60), see FrameTicker.
    Q_PROPERTY(bool aligned READ aligned WRITE setAligned NOTIFY alignedChanged)
    Q_PROPERTY(qreal time READ time NOTIFY timeChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    explicit FrameTimeline(QQuickItem *parent = nullptr);

    qreal interval() const { return m_ticker.interval(); }
    void setInterval(qreal interval);
    bool paused() const { return m_paused; }
    bool aligned() const { return m_ticker.aligned(); }
    void setAligned(bool aligned);
    void setPaused(bool paused);
    qreal time() const { return m_time; }
    bool running() const { return m_ticker.running(); }

Q_SIGNALS:
    void intervalChanged();
    void pausedChanged();
    void alignedChanged();
    void timeChanged();
    void runningChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void refresh();
    void watchWindow(QQuickWindow *window);

    FrameTicker m_ticker;
    bool m_paused = false;
    qreal m_time = 0;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowConnection;
};
