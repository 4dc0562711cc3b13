#include "TrayStatusItem.h"

#include "AppDelegate.h"
#include "GSettingsKey.h"
#include "SVGPath.h"

#include "Log.h"
#include "StatusNotifierItem.h"
#include "SystemTrayIcon.h"
#include "TrayMenuPopup.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// On the 24 x 24 grid of the line icons.
const QString framePath = QStringLiteral("M3 5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z");
const QString topThirdPath = QStringLiteral("M6 6h12v3.5H6z");

QPixmap drawIcon(int size, const QColor &ink)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    QPainterPath frame;
    SVGPath::parse(framePath, frame);
    QPainterPath top;
    SVGPath::parse(topThirdPath, top);
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(top);
    return pixmap;
}
}

QIcon TrayStatusItem::icon(const QColor &ink)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawIcon(size, ink));
    return icon;
}

TrayStatusItem::Tray TrayStatusItem::choose(bool statusNotifierHost, bool xTrayManager)
{
    if (statusNotifierHost)
        return Tray::StatusNotifier;
    return xTrayManager ? Tray::XEmbed : Tray::None;
}

void TrayStatusItem::follow(const TrayLook::Desktop &desktop)
{
    m_desktop = desktop;
    const QIcon drawn = icon(ink());
    if (m_item)
        m_item->setIcon(drawn);
    m_xTray->setIcon(drawn, TrayLook::panelGround(TrayLook::panelTone(m_desktop)));
}

TrayStatusItem::TrayStatusItem(AppDelegate &delegate, QDBusConnection bus, std::unique_ptr<SystemTrayIcon> xTray)
    : m_delegate(delegate),
      m_bus(std::move(bus)),
      m_xTray(xTray ? std::move(xTray) : SystemTrayIcon::create()),
      m_popup(std::make_unique<TrayMenuPopup>(m_menu))
{
    m_menu.addItem(tr("Open Halyn"), [this] { m_delegate.togglePanel(); });
    m_menu.addItem(tr("Settings…"), [this] { m_delegate.openSettings(); });
    m_menu.addSeparator();
    m_launchAtLogin = m_menu.addItem(tr("Launch at Login"), [this] { m_delegate.toggleLaunchAtLogin(); });
    m_menu.setCheckable(m_launchAtLogin, true);
    m_menu.addSeparator();
    m_menu.addItem(tr("Quit Halyn"), [this] { m_delegate.quit(); });
    // The check mark comes from the autostart entry each time the menu opens.
    connect(&m_menu, &TrayMenu::aboutToShow, this,
            [this] { m_menu.setChecked(m_launchAtLogin, m_delegate.launchAtLoginEnabled()); });
    connect(&m_menu, &TrayMenu::openChanged, this, [this](bool open) { m_delegate.setMenuTracking(open); });
    m_menu.setChecked(m_launchAtLogin, m_delegate.launchAtLoginEnabled());
    // The X tray's clicks: the first button opens the panel, the third shows our menu.
    connect(m_xTray.get(), &SystemTrayIcon::activated, this, [this] { m_delegate.togglePanel(); });
    connect(m_xTray.get(), &SystemTrayIcon::menuRequested, this, [this](const QPointF &at) { m_popup->showAt(at); });

    // The icon changes with the desktop's light or dark preference, live.
    const QString interface = QStringLiteral("org.gnome.desktop.interface");
    m_colorScheme = std::make_unique<GSettingsKey>(interface, QStringLiteral("color-scheme"));
    m_gtkTheme = std::make_unique<GSettingsKey>(interface, QStringLiteral("gtk-theme"));
    const auto read = [this] {
        follow({qEnvironmentVariable("XDG_CURRENT_DESKTOP"), m_colorScheme->stringValue(QString()),
                m_gtkTheme->stringValue(QString())});
    };
    connect(m_colorScheme.get(), &GSettingsKey::changed, this, read);
    connect(m_gtkTheme.get(), &GSettingsKey::changed, this, read);
    read();
}

void TrayStatusItem::show()
{
    if (m_item)
        return;
    m_item = std::make_unique<StatusNotifierItem>(m_bus, m_menu);
    m_item->setIcon(icon(ink()));
    // Where a host asks for the primary action instead of showing the menu: the panel.
    connect(m_item.get(), &StatusNotifierItem::activated, this, [this] { m_delegate.togglePanel(); });
    connect(m_item.get(), &StatusNotifierItem::hostChanged, this, &TrayStatusItem::chooseTray);
    connect(m_xTray.get(), &SystemTrayIcon::managerChanged, this, &TrayStatusItem::chooseTray);
    m_item->show();
    chooseTray();
}

void TrayStatusItem::chooseTray()
{
    // Until the session bus has answered, a host may yet be there: no X icon that would go again.
    if (!m_item || !m_item->isHostKnown())
        return;
    const Tray tray = choose(m_item->hasHost(), m_xTray->hasManager());
    m_xTray->setShown(tray == Tray::XEmbed);
    if (tray != Tray::XEmbed)
        m_popup->close();
    if (m_trayKnown && tray == m_tray)
        return;
    m_trayKnown = true;
    m_tray = tray;
    // Said once per change of tray, never at each retry.
    switch (tray) {
    case Tray::StatusNotifier:
        Log::write(QStringLiteral("tray: the icon is shown by the desktop's StatusNotifierItem host"));
        break;
    case Tray::XEmbed:
        Log::write(
            QStringLiteral("tray: no StatusNotifierItem host; the icon is docked in the X system tray (XEmbed)"));
        break;
    case Tray::None:
        Log::write(QStringLiteral("tray: no StatusNotifierItem host and no X system tray; the tray icon is not "
                                  "shown, the hot keys still work"));
        break;
    }
    Q_EMIT trayChanged(tray);
}

TrayStatusItem::~TrayStatusItem()
{
    // The delegate is going too: a menu still showing closes without telling it.
    m_menu.disconnect(this);
}
