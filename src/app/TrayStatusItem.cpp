#include "TrayStatusItem.h"

#include "AppDelegate.h"
#include "GSettingsKey.h"
#include "SVGPath.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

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

void TrayStatusItem::follow(const TrayLook::Desktop &desktop)
{
    m_desktop = desktop;
    m_menu->setPalette(TrayLook::menuPalette(TrayLook::desktopTone(desktop)));
    if (m_tray)
        m_tray->setIcon(icon(TrayLook::iconInk(TrayLook::panelTone(desktop))));
}

TrayStatusItem::TrayStatusItem(AppDelegate &delegate) : m_delegate(delegate), m_menu(std::make_unique<QMenu>())
{
    m_menu->addAction(tr("Open Halyn"), this, [this] { m_delegate.togglePanel(); });
    QAction *settings = m_menu->addAction(tr("Settings…"), this, [this] { m_delegate.openSettings(); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_menu->addSeparator();
    m_launchAtLogin = m_menu->addAction(tr("Launch at Login"), this, [this] { m_delegate.toggleLaunchAtLogin(); });
    m_launchAtLogin->setCheckable(true);
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(tr("Quit Halyn"), this, [this] { m_delegate.quit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The check mark comes from the autostart entry each time the menu opens.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        m_launchAtLogin->setChecked(m_delegate.launchAtLoginEnabled());
        m_delegate.setMenuTracking(true);
    });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { m_delegate.setMenuTracking(false); });
    m_launchAtLogin->setChecked(m_delegate.launchAtLoginEnabled());

    // The icon and the menu change with the desktop's light or dark preference, live.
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
    if (m_tray)
        return;
    m_tray = std::make_unique<QSystemTrayIcon>(icon(TrayLook::iconInk(TrayLook::panelTone(m_desktop))));
    m_tray->setToolTip(QStringLiteral("Halyn"));
    m_tray->setContextMenu(m_menu.get());
    // A left click opens the same menu, as the status item's click does.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(m_tray->geometry().center());
    });
    m_tray->show();
}

TrayStatusItem::~TrayStatusItem() = default;
