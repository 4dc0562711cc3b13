#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointF>
#include <memory>

// An icon docked in an X system tray (the freedesktop system tray protocol over XEmbed: the
// tray owns the selection _NET_SYSTEM_TRAY_S<screen> and embeds the windows its clients ask it
// to). It follows the tray: one started later, or restarted, is told again; one that goes takes
// the icon with it until the next comes. Without X11 there is never a tray.
class SystemTrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static std::unique_ptr<SystemTrayIcon> create();

    // A tray owns the selection now.
    virtual bool hasManager() const = 0;
    // Wanted: docked whenever a tray exists. Not wanted: no window at all.
    virtual void setShown(bool shown) = 0;
    virtual bool isShown() const = 0;
    // The icon, and what it stands on where the tray offers no translucent visual and its own
    // background cannot be read.
    virtual void setIcon(const QIcon &icon, const QColor &fallbackBackground) = 0;

Q_SIGNALS:
    void managerChanged(bool present);
    // A click with the first button.
    void activated();
    // A click with the third button at this point of the screen (logical pixels).
    void menuRequested(const QPointF &globalPosition);
};

class UnavailableSystemTrayIcon final : public SystemTrayIcon {
    Q_OBJECT
public:
    using SystemTrayIcon::SystemTrayIcon;
    bool hasManager() const override { return false; }
    void setShown(bool shown) override { m_shown = shown; }
    bool isShown() const override { return m_shown; }
    void setIcon(const QIcon &, const QColor &) override {}

private:
    bool m_shown = false;
};
