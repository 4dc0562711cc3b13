#pragma once

#include "AppServices.h"
#include "SystemTrayIcon.h"
#include "TrayLook.h"
#include "TrayMenu.h"

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <memory>

class AppDelegate;
class GSettingsKey;
class StatusNotifierItem;
class TrayMenuPopup;

// The tray icon and its menu, in one of two trays, never both: a StatusNotifierItem when a host
// shows it (the desktop draws icon and menu), else an icon docked in an X system tray with a
// menu of our own drawing. Either follows the trays as they come and go. With neither nothing
// shows and the hot keys still work.
class TrayStatusItem final : public QObject, public StatusItem {
    Q_OBJECT
public:
    enum class Tray { None, StatusNotifier, XEmbed };
    // Which tray shows the icon: the desktop's host first.
    static Tray choose(bool statusNotifierHost, bool xTrayManager);

    // Builds the menu; the icon appears with show(), on `bus` or in `xTray` (the program's own
    // X system tray icon when none is given).
    explicit TrayStatusItem(AppDelegate &delegate, QDBusConnection bus = QDBusConnection::sessionBus(),
                            std::unique_ptr<SystemTrayIcon> xTray = nullptr);
    ~TrayStatusItem() override;

    void show();
    // The tray showing the icon now.
    Tray tray() const { return m_tray; }
    SystemTrayIcon &xTray() const { return *m_xTray; }
    TrayMenuPopup &popup() const { return *m_popup; }

    TrayMenu &menu() { return m_menu; }
    int launchAtLoginItem() const { return m_launchAtLogin; }
    StatusNotifierItem *statusNotifierItem() const { return m_item.get(); }

    // The icon, drawn from our own path data in `ink`: a frame with its top third filled.
    static QIcon icon(const QColor &ink);
    // The desktop as the icon last followed it.
    TrayLook::Desktop desktop() const { return m_desktop; }
    // Redraws the icon for the desktop's settings.
    void follow(const TrayLook::Desktop &desktop);
    // The ink the icon is drawn in now.
    QColor ink() const { return TrayLook::iconInk(TrayLook::panelTone(m_desktop)); }

Q_SIGNALS:
    void trayChanged(TrayStatusItem::Tray tray);

private:
    void chooseTray();

    AppDelegate &m_delegate;
    QDBusConnection m_bus;
    TrayMenu m_menu;
    std::unique_ptr<StatusNotifierItem> m_item;
    std::unique_ptr<SystemTrayIcon> m_xTray;
    std::unique_ptr<TrayMenuPopup> m_popup;
    Tray m_tray = Tray::None;
    bool m_trayKnown = false;
    int m_launchAtLogin = 0;
    std::unique_ptr<GSettingsKey> m_colorScheme;
    std::unique_ptr<GSettingsKey> m_gtkTheme;
    TrayLook::Desktop m_desktop;
};
