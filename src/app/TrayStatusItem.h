#pragma once

#include "AppServices.h"
#include "TrayLook.h"
#include "TrayMenu.h"

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <memory>

class AppDelegate;
class GSettingsKey;
class StatusNotifierItem;

// The tray icon and its menu over StatusNotifierItem (the desktop's tray host draws both).
// Without a host nothing shows and the hot keys still work.
class TrayStatusItem final : public QObject, public StatusItem {
    Q_OBJECT
public:
    // Builds the menu; the icon appears with show(), on `bus`.
    explicit TrayStatusItem(AppDelegate &delegate, QDBusConnection bus = QDBusConnection::sessionBus());
    ~TrayStatusItem() override;

    void show();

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

private:
    AppDelegate &m_delegate;
    QDBusConnection m_bus;
    TrayMenu m_menu;
    std::unique_ptr<StatusNotifierItem> m_item;
    int m_launchAtLogin = 0;
    std::unique_ptr<GSettingsKey> m_colorScheme;
    std::unique_ptr<GSettingsKey> m_gtkTheme;
    TrayLook::Desktop m_desktop;
};
