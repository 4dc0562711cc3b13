#pragma once

#include "AppServices.h"
#include "TrayLook.h"

#include <QIcon>
#include <QObject>
#include <memory>

class AppDelegate;
class GSettingsKey;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray icon (StatusNotifierItem, or XEmbed where only that exists) and its menu. Without
// any tray nothing shows and the hot keys still work.
class TrayStatusItem final : public QObject, public StatusItem {
    Q_OBJECT
public:
    // Builds the menu; the icon appears with show().
    explicit TrayStatusItem(AppDelegate &delegate);
    ~TrayStatusItem() override;

    void show();

    QMenu *menu() const { return m_menu.get(); }
    QAction *launchAtLoginItem() const { return m_launchAtLogin; }

    // The icon, drawn from our own path data in `ink`: a frame with its top third filled.
    static QIcon icon(const QColor &ink);
    // The desktop as the icon and the menu last followed it.
    TrayLook::Desktop desktop() const { return m_desktop; }
    // Redraws the icon and recolours the menu for the desktop's settings.
    void follow(const TrayLook::Desktop &desktop);

private:
    AppDelegate &m_delegate;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QAction *m_launchAtLogin = nullptr;
    std::unique_ptr<GSettingsKey> m_colorScheme;
    std::unique_ptr<GSettingsKey> m_gtkTheme;
    TrayLook::Desktop m_desktop;
};
