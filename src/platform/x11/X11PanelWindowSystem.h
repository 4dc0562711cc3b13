#pragma once

#include "PanelWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <optional>

// EWMH states for the panel, the Shape extension for its input and bounding regions, the
// _NET_WM_CM_S<n> selection (watched through XFixes) for whether a compositor runs, and the
// root's _NET_SUPPORTED (read once, again only after it changed) for how to take the focus.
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

    // How often the window manager's _NET_SUPPORTED has been read: tests see that a press asks
    // the server nothing while it is unchanged.
    int supportedReads() const { return m_supportedReads; }

private:
    bool readComposited() const;
    // Whether the running window manager takes _NET_ACTIVE_WINDOW requests.
    bool windowManagerActivates();

    uint32_t m_cmSelection = 0;
    uint8_t m_xfixesEventBase = 0;
    bool m_composited = false;
    // Whom to give the keyboard back to on release: the active window when a window manager
    // activated the panel, else the window (or PointerRoot) that had the input focus.
    uint32_t m_previousActive = 0;
    std::optional<uint32_t> m_previousFocus;
    uint32_t m_netSupported = 0;
    std::optional<bool> m_windowManagerActivates;
    int m_supportedReads = 0;
};
