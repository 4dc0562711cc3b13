#pragma once

#include "PanelWindowSystem.h"

#include <QAbstractNativeEventFilter>

// EWMH states for the panel, the Shape extension for its input and bounding regions, and the
// _NET_WM_CM_S<n> selection (watched through XFixes) for whether a compositor runs.
class X11PanelWindowSystem final : public PanelWindowSystem, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11PanelWindowSystem(QObject *parent = nullptr);
    ~X11PanelWindowSystem() override;

    void prepare(QWindow &window) override;
    void shown(QWindow &window) override;
    void setInputRegion(QWindow &window, const QRegion &region) override;
    void setDrawnRegion(QWindow &window, const QRegion &region) override;
    bool isComposited() const override { return m_composited; }
    void takeFocus(QWindow &window, quint32 time) override;
    void releaseFocus(QWindow &window) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool readComposited() const;

    uint32_t m_cmSelection = 0;
    uint8_t m_xfixesEventBase = 0;
    bool m_composited = false;
    uint32_t m_previousActive = 0;
};
