#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <memory>

class DBusMenuExporter;
class QDBusServiceWatcher;
class TrayMenu;

// org.kde.StatusNotifierItem's image: ARGB32 pixels in network byte order, and its tool tip.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray data;
};
struct SniToolTip {
    QString iconName;
    QList<SniPixmap> icon;
    QString title;
    QString text;
};
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &tip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &tip);

// The tray icon over StatusNotifierItem: the item and its DBusMenu menu on the session bus,
// registered with the desktop's StatusNotifierWatcher (again whenever a watcher appears, as
// when the panel restarts). The host draws both. Without a watcher, or a watcher no host has
// joined, nothing shows (hasHost() says so, and the tray item puts an X tray icon up instead).
class StatusNotifierItem final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char *itemPath = "/StatusNotifierItem";
    static constexpr const char *menuPath = "/MenuBar";

    StatusNotifierItem(QDBusConnection bus, TrayMenu &menu, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // Puts the item and its menu on the bus and registers them with the watcher.
    void show();
    void setIcon(const QIcon &icon);

    // The item's own name on the bus ("org.kde.StatusNotifierItem-<pid>-<n>").
    QString serviceName() const { return m_serviceName; }
    // A watcher took the item.
    bool isRegistered() const { return m_registered; }
    // Whether a host shows the item: registered with a watcher that has a host. Known once the
    // first registration has been answered (at once without a bus).
    bool hasHost() const { return m_registered && m_watcherHasHost; }
    bool isHostKnown() const { return m_hostKnown; }
    const QList<SniPixmap> &iconPixmaps() const { return m_pixmaps; }

    static QList<SniPixmap> pixmaps(const QIcon &icon);

Q_SIGNALS:
    // The host's primary action (a click, where the host does not show the menu for it).
    void activated();
    void iconChanged();
    void registeredChanged(bool registered);
    // hasHost() or isHostKnown() changed.
    void hostChanged();

private Q_SLOTS:
    void readWatcherHost();

private:
    void registerWithWatcher();
    void setHost(bool registered, bool watcherHasHost);

    QDBusConnection m_bus;
    TrayMenu &m_menu;
    std::unique_ptr<DBusMenuExporter> m_exporter;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    QString m_serviceName;
    QList<SniPixmap> m_pixmaps;
    bool m_shown = false;
    bool m_registered = false;
    bool m_watcherHasHost = false;
    bool m_hostKnown = false;
};

class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ empty)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(QList<SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(QList<SniPixmap> OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(QList<SniPixmap> AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem &item);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("halyn"); }
    QString title() const { return QStringLiteral("Halyn"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString empty() const { return {}; }
    QList<SniPixmap> iconPixmap() const;
    QList<SniPixmap> noPixmap() const { return {}; }
    SniToolTip toolTip() const { return {{}, {}, title(), {}}; }
    // A click shows the menu, as the status item's click does.
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menu() const { return QDBusObjectPath(QString::fromLatin1(StatusNotifierItem::menuPath)); }

public Q_SLOTS:
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierItem &m_item;
};
