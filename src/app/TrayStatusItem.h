#pragma once

#include "AppServices.h"

#include <QIcon>
#include <QObject>
#include <memory>

class AppDelegate;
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

    // The icon, drawn from our own path data: a frame with its top third filled.
    static QIcon icon();

private:
    AppDelegate &m_delegate;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QAction *m_launchAtLogin = nullptr;
};
