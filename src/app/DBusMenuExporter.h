#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class TrayMenu;

// com.canonical.dbusmenu's structures.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children; // sent as variants, (ia{sv}av) each
};
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuItemKeys {
    int id = 0;
    QStringList names;
};
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
Q_DECLARE_METATYPE(DBusMenuLayout)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuEvent)

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

// Serves a TrayMenu as com.canonical.dbusmenu (version 3) on an object of its own, so a tray
// host shows it in the desktop's style: labels, separators and the check mark. No item shows a
// shortcut: nothing would take its keys while the host's menu holds the keyboard. The host's "clicked" runs an item; "opened"/"closed" on the root are the
// menu's aboutToShow/aboutToHide.
class DBusMenuExporter final : public QObject {
    Q_OBJECT
public:
    DBusMenuExporter(TrayMenu &menu, QObject *parent = nullptr);
    // Registers the menu at `path`; false if the path is taken.
    bool exportOn(QDBusConnection bus, const QString &path);
    void unexport();

    static void registerTypes();
    // The properties a host reads for one item ("label", "type", "toggle-type", "toggle-state",
    // …), restricted to `names` unless empty.
    QVariantMap properties(int id, const QStringList &names = {}) const;
    DBusMenuLayout layout(int parentId, int depth, const QStringList &names) const;
    uint revision() const { return m_revision; }
    TrayMenu &menu() const { return m_menu; }

private:
    TrayMenu &m_menu;
    uint m_revision = 1;
    QDBusConnection m_bus{QString()};
    QString m_path;
};

class DBusMenuAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuAdaptor(DBusMenuExporter &exporter);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayout &layout);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent> &events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    void ItemsPropertiesUpdated(const QList<DBusMenuItemProperties> &updatedProps,
                                const QList<DBusMenuItemKeys> &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    bool known(int id) const;
    bool handle(int id, const QString &eventId);

    DBusMenuExporter &m_exporter;
};
