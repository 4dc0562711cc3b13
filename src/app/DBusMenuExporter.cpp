/*
 * Answers a tray host's D-Bus calls by turning the TrayMenu's items into dbusmenu structures, and
 * passes the host's events back to the menu. The stream operators write and read those structures,
 * each pair in the same field order. The adaptor takes the calls, checks the ids and asks the
 * exporter, whose properties() and layout() read the menu anew at each call, so no copy can go
 * stale. The exporter remembers the bus and path of its current export, which unexport() needs to
 * undo it.
 */
#include "DBusMenuExporter.h"

#include "TrayMenu.h"

#include <QDBusMetaType>
#include <QGuiApplication>

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is given outright because a leaf has no child to show it; the array then
    // still goes out as one of variants, which a host expects even when it is empty.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    // A D-Bus signature can't contain itself, so each child travels inside a variant. Marshalling
    // that variant comes back to this operator for the child's own children.
    for (const DBusMenuLayout &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    // The target may hold children from an earlier read; without this the new ones would be
    // appended to them.
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        DBusMenuLayout layout;
        // A structure inside a variant arrives as a still packed QDBusArgument, so it is unpacked
        // here by this same operator, one level deeper.
        qvariant_cast<QDBusArgument>(child.variant()) >> layout;
        item.children << layout;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &item)
{
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &item)
{
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {
// Underscores mark mnemonics in DBusMenu labels; ours have none, so a literal one is doubled.
QString label(const QString &text)
{
    // replace() works in place, so it runs on a copy: "my_file" goes out as "my__file" and the
    // host draws one underscore.
    QString escaped = text;
    return escaped.replace(QLatin1Char('_'), QStringLiteral("__"));
}
}

DBusMenuExporter::DBusMenuExporter(TrayMenu &menu, QObject *parent) : QObject(parent), m_menu(menu)
{
    // QtDBus can marshal only types it knows, so they are registered before the adaptor can send
    // or receive any.
    registerTypes();
    // The adaptor becomes a child of this exporter: that is how ExportAdaptors finds it, and it is
    // deleted along with the exporter.
    auto *adaptor = new DBusMenuAdaptor(*this);
    // A check mark that changes is one item's properties; the layout stays.
    connect(&m_menu, &TrayMenu::itemChanged, adaptor, [this, adaptor](int id) {
        // The item's full property map is sent, not just the toggle state; the second list, of
        // removed properties, stays empty.
        Q_EMIT adaptor->ItemsPropertiesUpdated({{id, properties(id)}}, {});
    });
}

void DBusMenuExporter::registerTypes()
{
    // The static initializer runs once per process, so further exporters or direct calls cost
    // nothing. Lists are registered beside their elements because QtDBus treats each as a type of
    // its own.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    Q_UNUSED(registered);
}

bool DBusMenuExporter::exportOn(QDBusConnection bus, const QString &path)
{
    // One export at a time: the old path is given up first. If the new registration then fails,
    // the menu is exported nowhere, and the empty m_path says so.
    unexport();
    if (!bus.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return false;
    m_bus = bus;
    m_path = path;
    return true;
}

void DBusMenuExporter::unexport()
{
    // An empty path means nothing is exported, so calling this twice, or before any export, does
    // nothing.
    if (m_path.isEmpty())
        return;
    m_bus.unregisterObject(m_path);
    m_path.clear();
}

// Builds the item's whole map first and then picks from it. An unknown id gives an empty map, not
// an error, so callers that must tell the two apart check the id themselves.
QVariantMap DBusMenuExporter::properties(int id, const QStringList &names) const
{
    QVariantMap all;
    // Id 0 is the menu itself, not one of its items; this property tells the host that it has
    // children to show.
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (const TrayMenu::Item *item = m_menu.item(id)) {
        if (item->separator) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            all.insert(QStringLiteral("label"), label(item->text));
            all.insert(QStringLiteral("enabled"), true);
            all.insert(QStringLiteral("visible"), true);
            // Plain items carry no toggle keys at all, so asking one for "toggle-state" yields an
            // empty map, while a checked item yields 1.
            if (item->checkable) {
                all.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
                all.insert(QStringLiteral("toggle-state"), item->checked ? 1 : 0);
            }
        }
    }
    if (names.isEmpty())
        return all;
    // Names the item doesn't have are left out without an error.
    QVariantMap chosen;
    for (const QString &name : names) {
        const auto found = all.constFind(name);
        if (found != all.constEnd())
            chosen.insert(name, found.value());
    }
    return chosen;
}

DBusMenuLayout DBusMenuExporter::layout(int parentId, int depth, const QStringList &names) const
{
    // Negative depths count as unlimited: with items one level deep, -1 and 1 give the same
    // result.
    DBusMenuLayout layout{parentId, properties(parentId, names), {}};
    // Only the root has children; depth 0 asks for the item alone.
    if (parentId == 0 && depth != 0) {
        for (const TrayMenu::Item &item : m_menu.items())
            layout.children << DBusMenuLayout{item.id, properties(item.id, names), {}};
    }
    return layout;
}

DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter &exporter) : QDBusAbstractAdaptor(&exporter), m_exporter(exporter)
{
    setAutoRelaySignals(false);
}

QString DBusMenuAdaptor::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

bool DBusMenuAdaptor::known(int id) const
{
    return id == 0 || m_exporter.menu().item(id) != nullptr;
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                DBusMenuLayout &layout)
{
    // An id the menu doesn't know is answered with the root's layout, so the host still gets a
    // whole menu.
    layout = m_exporter.layout(known(parentId) ? parentId : 0, recursionDepth, propertyNames);
    return m_exporter.revision();
}

QList<DBusMenuItemProperties> DBusMenuAdaptor::GetGroupProperties(const QList<int> &ids,
                                                                  const QStringList &propertyNames)
{
    // Unknown ids are skipped, so the answer may be shorter than the request; entries are matched
    // by their id, not by position.
    QList<DBusMenuItemProperties> result;
    for (int id : ids) {
        if (known(id))
            result << DBusMenuItemProperties{id, m_exporter.properties(id, propertyNames)};
    }
    return result;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString &name)
{
    return QDBusVariant(m_exporter.properties(id).value(name));
}

// The result says only whether the id is known. An event with no use here, such as "opened" on an
// ordinary item, is ignored and still returns true.
bool DBusMenuAdaptor::handle(int id, const QString &eventId)
{
    if (!known(id))
        return false;
    TrayMenu &menu = m_exporter.menu();
    if (eventId == QLatin1String("clicked"))
        menu.trigger(id);
    else if (id == 0 && eventId == QLatin1String("opened"))
        menu.opened();
    else if (id == 0 && eventId == QLatin1String("closed"))
        menu.closed();
    return true;
}

void DBusMenuAdaptor::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    // This call has no way to report an unknown id, so the result is dropped; EventGroup() reports
    // it.
    handle(id, eventId);
}

QList<int> DBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent> &events)
{
    QList<int> errors;
    // Events run in the order sent, and an unknown id doesn't stop those after it. An id that
    // fails twice is listed twice.
    for (const DBusMenuEvent &event : events) {
        if (!handle(event.id, event.eventId))
            errors << event.id;
    }
    return errors;
}

bool DBusMenuAdaptor::AboutToShow(int id)
{
    // The check mark is read anew when the menu opens; a change goes out as ItemsPropertiesUpdated.
    if (id == 0)
        Q_EMIT m_exporter.menu().aboutToShow();
    // False tells the host it needn't fetch the layout again.
    return false;
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    for (int id : ids) {
        if (!known(id))
            idErrors << id;
        else
            AboutToShow(id);
    }
    // The returned list names menus whose layout must be fetched again. AboutToShow() never asks
    // for that, so it is empty; unknown ids go back through idErrors.
    return {};
}
