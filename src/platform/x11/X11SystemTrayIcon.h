#pragma once

#include "SystemTrayIcon.h"

#include <QAbstractNativeEventFilter>
#include <QSize>
#include <cstdint>

// The icon is a bare X window on Qt's connection, not a QWindow: the tray, not the window
// manager, maps and places it, in the visual the tray names, and Qt would treat a QWindow as a
// top level of its own (hints, mapping, its own visual). It is drawn with QPainter into an
// image that is put on the window whole.
class X11SystemTrayIcon final : public SystemTrayIcon, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11SystemTrayIcon(QObject *parent = nullptr);
    ~X11SystemTrayIcon() override;

    bool hasManager() const override { return m_manager != 0; }
    void setShown(bool shown) override;
    bool isShown() const override { return m_shown; }
    void setIcon(const QIcon &icon, const QColor &fallbackBackground) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void followManager(uint32_t manager);
    void dock();
    void dropWindow();
    void paint();
    // The side of the square the icon asks for; trays that size their icons from the window's
    // size hints (GTK's sockets) give it 1 pixel across without them.
    void hintSize(int side);

    bool m_available = false;
    bool m_shown = false;
    uint32_t m_root = 0;
    uint32_t m_manager = 0;
    uint32_t m_window = 0;
    uint32_t m_colormap = 0;
    uint32_t m_gc = 0;
    bool m_argb = false;
    uint8_t m_depth = 0;
    bool m_thirtyTwoBit = false;
    // Times a manager took the window away and was asked again: a tray that never keeps it
    // is not asked forever.
    int m_redocks = 0;
    QSize m_size;
    int m_hintedSide = 0;
    bool m_vertical = false;
    QIcon m_icon;
    QColor m_fallback;
    uint32_t m_selection = 0;
    uint32_t m_managerAtom = 0;
    uint32_t m_opcode = 0;
    uint32_t m_xembedInfo = 0;
    uint32_t m_visualAtom = 0;
};
