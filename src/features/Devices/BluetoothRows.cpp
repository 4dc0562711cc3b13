/*
 * Turns the paired devices and the battery list into the two row lists of the Bluetooth screen. A
 * change signal from either source, or a new source, runs the same full pass: read both, join them
 * by name, sort, split by connection, fill the lists, then announce it. The texts and colours are
 * not stored in a row but derived from it by static functions that the lists' roles call. A source
 * that is null counts as empty, so the other one's rows still show.
 */
#include "BluetoothRows.h"

#include "DS.h"

#include <QCollator>
#include <QHash>

namespace {
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

bool charged(DeviceChargeState charge)
{
    return charge == DeviceChargeState::charging || charge == DeviceChargeState::full;
}

using Row = BluetoothRows::Row;

// Both sections share this one role table, so the same names can be bound in either. A row without
// a level gives -1 as battery and an empty percentText, while its percentColor is worked out as if
// the level were 0.
KeyedList<Row> *makeList(QObject *parent)
{
    return new KeyedList<Row>(
        [](const Row &r) { return r.id; },
        {{"key", [](const Row &r) { return QVariant(r.id); }},
         {"name", [](const Row &r) { return QVariant(r.name); }},
         {"headphones",
          [](const Row &r) { return QVariant(r.kind == DeviceKind::airpods || r.kind == DeviceKind::headphones); }},
         {"connected", [](const Row &r) { return QVariant(r.connected); }},
         {"battery", [](const Row &r) { return QVariant(r.battery.value_or(-1)); }},
         {"percentText",
          [](const Row &r) { return QVariant(r.battery ? QString::number(*r.battery) + u'%' : QString()); }},
         {"percentColor",
          [](const Row &r) { return QVariant(BluetoothRows::percentColor(r.battery.value_or(0), r.charge)); }},
         {"charge", [](const Row &r) { return QVariant(int(r.charge)); }},
         {"statusText", [](const Row &r) { return QVariant(BluetoothRows::status(r).text); }},
         {"statusColor", [](const Row &r) { return QVariant(BluetoothRows::status(r).color); }},
         {"toggleId", [](const Row &r) { return QVariant(r.toggle ? r.toggle->id : QString()); }},
         {"pillText", [](const Row &r) { return QVariant(BluetoothRows::pill(r.connected).text); }},
         {"pillTip", [](const Row &r) { return QVariant(BluetoothRows::pill(r.connected).tip); }},
         {"pillTextColor", [](const Row &r) { return QVariant(BluetoothRows::pill(r.connected).textColor); }},
         {"pillFill", [](const Row &r) { return QVariant(BluetoothRows::pill(r.connected).fill); }},
         {"pillBorder", [](const Row &r) { return QVariant(BluetoothRows::pill(r.connected).border); }}},
        parent);
}
}

BluetoothRows::BluetoothRows(QObject *parent) : QObject(parent), m_connected(makeList(this)), m_other(makeList(this)) {}

void BluetoothRows::setBluetooth(BluetoothManager *bluetooth)
{
    if (bluetooth == m_bluetooth)
        return;
    // The old manager's connection goes first, or its changes would keep triggering rebuilds after
    // the swap. On the first call the handle is still empty and the disconnect does nothing.
    disconnect(m_bluetoothConnection);
    m_bluetooth = bluetooth;
    if (bluetooth)
        m_bluetoothConnection = connect(bluetooth, &BluetoothManager::devicesChanged, this, &BluetoothRows::rebuild);
    Q_EMIT sourcesChanged();
    // Run at once rather than at the manager's next signal, so a null manager also takes its rows
    // away immediately.
    rebuild();
}

void BluetoothRows::setBatteries(DeviceBatteryManager *batteries)
{
    if (batteries == m_batteries)
        return;
    disconnect(m_batteriesConnection);
    m_batteries = batteries;
    if (batteries)
        m_batteriesConnection =
            connect(batteries, &DeviceBatteryManager::devicesChanged, this, &BluetoothRows::rebuild);
    Q_EMIT sourcesChanged();
    rebuild();
}

QString BluetoothRows::emptyTitle() const
{
    // Read live from the manager, but announced through rowsChanged, so a changed answer reaches
    // the screen with the next rebuild.
    if (!m_bluetooth || !m_bluetooth->hasAdapter())
        return tr("Bluetooth Unavailable");
    return tr("No Devices");
}

QString BluetoothRows::emptySubtitle() const
{
    if (!m_bluetooth || !m_bluetooth->hasAdapter())
        return tr("No Bluetooth adapter or service was found.");
    return tr("Paired Bluetooth devices and wireless mice/keyboards show here with battery.");
}

std::optional<DeviceRecord> BluetoothRows::batteryInfo(const QString &name, const QList<DeviceRecord> &batteries)
{
    if (name.size() < 3)
        return std::nullopt;
    for (const DeviceRecord &d : batteries)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return std::nullopt;
}

QList<BluetoothRows::Row> BluetoothRows::join(const QList<BTDevice> &paired, const QList<DeviceRecord> &batteries)
{
    QList<Row> rows;
    QHash<QString, qsizetype> byKey;
    // Rows are unique by lower-cased name. The first one stored keeps its id and name; a later one
    // only fills gaps or turns connected on. Paired "Buds" without a toggle followed by "buds"
    // with one gives a single row "Buds" that has the toggle. The hash holds indexes, not
    // pointers, because appending may move the rows.
    auto storeOrMerge = [&](Row candidate) {
        const QString key = candidate.name.toLower();
        const auto found = byKey.constFind(key);
        if (found == byKey.cend()) {
            byKey.insert(key, rows.size());
            rows.append(std::move(candidate));
            return;
        }
        Row &stored = rows[*found];
        if (stored.kind == DeviceKind::generic)
            stored.kind = candidate.kind;
        stored.connected = stored.connected || candidate.connected;
        if (!stored.battery)
            stored.battery = candidate.battery;
        if (stored.charge == DeviceChargeState::unknown)
            stored.charge = candidate.charge;
        if (!stored.toggle)
            stored.toggle = candidate.toggle;
    };
    for (const BTDevice &d : paired) {
        const auto info = batteryInfo(d.name, batteries);
        Row row;
        row.id = d.name;
        row.name = d.name;
        row.kind = d.kind;
        // Having a battery record is proof enough of a connection: a device reached through a
        // receiver can be live while its paired entry says it is not connected.
        row.connected = d.connected || info.has_value();
        if (info) {
            row.battery = info->summaryLevel();
            row.charge = info->charge;
        }
        // An LE device gets no toggle, so its toggleId is empty and its row has no pill.
        if (!d.isBLE)
            row.toggle = d;
        storeOrMerge(std::move(row));
    }
    // Second, so that the ids, spelling and toggles of paired devices win. A record already
    // matched above can still supply the kind where the paired device was generic; one without a
    // paired device becomes a connected row of its own, without a toggle.
    for (const DeviceRecord &b : batteries) {
        Row row;
        row.id = b.name;
        row.name = b.name;
        row.kind = b.kind;
        row.connected = true;
        row.battery = b.summaryLevel();
        row.charge = b.charge;
        storeOrMerge(std::move(row));
    }
    return rows;
}

BluetoothRows::Sections BluetoothRows::sections(QList<Row> rows)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorting before the split orders both sections in one go. The sort is stable, so names the
    // collator finds equal keep their order from the join.
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const Row &a, const Row &b) { return collator.compare(a.name, b.name) < 0; });
    Sections s;
    for (Row &r : rows)
        (r.connected ? s.connected : s.other).append(std::move(r));
    return s;
}

BluetoothRows::Status BluetoothRows::status(const Row &row)
{
    // Tested before the connection, so a connected device with a full battery reads "Charged".
    if (row.charge == DeviceChargeState::full)
        return {tr("Charged"), DS::batteryGreen()};
    if (row.connected)
        return {tr("Connected"), withAlpha(DS::batteryGreen(), 0.85)};
    return {tr("Not connected"), DS::textTertiary()};
}

BluetoothRows::Pill BluetoothRows::pill(bool connected)
{
    if (connected)
        return {tr("Disconnect"), tr("Disconnect device"), DS::textSecondary(), withAlpha(Qt::white, 0.07),
                withAlpha(Qt::white, 0.12)};
    const QColor green = DS::batteryGreen();
    return {tr("Connect"), tr("Connect device"), green, withAlpha(green, 0.14), withAlpha(green, 0.34)};
}

QColor BluetoothRows::percentColor(int level, DeviceChargeState charge)
{
    // Charging or full beats the level: 10 % on the charger is green. Otherwise 21 is still the
    // normal colour and 20 is red, the same limit at which the battery manager flashes its low
    // notice.
    if (charged(charge))
        return DS::batteryGreen();
    if (level > 20)
        return DS::textSecondary();
    return DS::recordingRed();
}

double BluetoothRows::fillOpacity(bool hovering, bool hasToggle, bool dim)
{
    // The pointer wins over dim, but only with a toggle: a dim row under the pointer gets 0.075
    // with one and 0.022 without.
    if (hovering && hasToggle)
        return 0.075;
    return dim ? 0.022 : 0.05;
}

void BluetoothRows::rebuild()
{
    // Both managers are held by QPointer, so one that was destroyed reads as null here and simply
    // contributes no rows.
    const QList<BTDevice> paired = m_bluetooth ? m_bluetooth->devices() : QList<BTDevice>();
    const QList<DeviceRecord> batteries = m_batteries ? m_batteries->devices() : QList<DeviceRecord>();
    m_sections = sections(join(paired, batteries));
    m_connected->setItems(m_sections.connected);
    m_other->setItems(m_sections.other);
    QStringList ids;
    for (const Row &r : m_sections.connected)
        ids << r.id;
    // The empty entry marks the border between the sections, so a row that only changes section
    // changes the key too: with A connected and B not, the order is A, empty, B; after A
    // disconnects it is empty, A, B.
    ids << QString();
    for (const Row &r : m_sections.other)
        ids << r.id;
    m_idsKey = ids.join(QChar(0x1f));
    // Last, so that whoever reacts finds the lists, the sections and the key already in step.
    Q_EMIT rowsChanged();
}

void BluetoothRows::takeFeatures(FeatureRegistry &features)
{
    // Each setter rebuilds when its manager changes, so the first pass may join without the new
    // batteries; the second completes the rows.
    setBluetooth(features.get<BluetoothManager>());
    setBatteries(features.get<DeviceBatteryManager>());
}
