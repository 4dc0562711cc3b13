#pragma once

#include "BluetoothManager.h"
#include "DeviceBatteryManager.h"
#include "KeyedListModel.h"
#include "TakesFeatures.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Bluetooth screen's rows: the paired devices joined by name with the battery list (which
// also holds devices behind a receiver), in a "Connected" and an "Other" section sorted by name,
// with each row's status, pill and percentage looks.
class BluetoothRows : public QObject, public TakesFeatures<BluetoothRows> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(BluetoothManager *bluetooth READ bluetooth NOTIFY sourcesChanged)
    Q_PROPERTY(DeviceBatteryManager *batteries READ batteries NOTIFY sourcesChanged)
    // Rows: key (the row's id), name, headphones (the glyph), connected, battery (-1 without a
    // level), percentText, percentColor, charge (int), statusText, statusColor, toggleId ("" without
    // a pill), pillText, pillTip, pillTextColor, pillFill, pillBorder.
    Q_PROPERTY(KeyedListModel *connectedRows READ connectedRows CONSTANT)
    Q_PROPERTY(KeyedListModel *otherRows READ otherRows CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rowsChanged)
    // What the empty screen says: no devices, or no Bluetooth at all.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY rowsChanged)
    // Changes when a row comes or goes (the list animates then).
    Q_PROPERTY(QString idsKey READ idsKey NOTIFY rowsChanged)

public:
    using BTDevice = BluetoothManager::BTDevice;
    struct Row {
        QString id;
        QString name;
        DeviceKind kind = DeviceKind::generic;
        bool connected = false;
        std::optional<int> battery;
        DeviceChargeState charge = DeviceChargeState::unknown;
        std::optional<BTDevice> toggle;
        friend bool operator==(const Row &, const Row &) = default;
    };
    struct Sections {
        QList<Row> connected;
        QList<Row> other;
    };
    struct Status {
        QString text;
        QColor color;
    };
    struct Pill {
        QString text;
        QString tip;
        QColor textColor;
        QColor fill;
        QColor border;
    };

    explicit BluetoothRows(QObject *parent = nullptr);

    BluetoothManager *bluetooth() const { return m_bluetooth; }
    void takeFeatures(FeatureRegistry &features);
    void setBluetooth(BluetoothManager *bluetooth);
    DeviceBatteryManager *batteries() const { return m_batteries; }
    void setBatteries(DeviceBatteryManager *batteries);
    KeyedListModel *connectedRows() const { return m_connected; }
    KeyedListModel *otherRows() const { return m_other; }
    bool isEmpty() const { return m_sections.connected.isEmpty() && m_sections.other.isEmpty(); }
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QString idsKey() const { return m_idsKey; }

    // The battery device of a paired device's name: none under 3 characters, else the first
    // whose name equals it in any letter case.
    static std::optional<DeviceRecord> batteryInfo(const QString &name, const QList<DeviceRecord> &batteries);
    static QList<Row> join(const QList<BTDevice> &paired, const QList<DeviceRecord> &batteries);
    static Sections sections(QList<Row> rows);
    static Status status(const Row &row);
    static Pill pill(bool connected);
    static QColor percentColor(int level, DeviceChargeState charge);
    // The row's fill opacity: brighter under the pointer when it has a pill, fainter when dim.
    Q_INVOKABLE static double fillOpacity(bool hovering, bool hasToggle, bool dim);

Q_SIGNALS:
    void sourcesChanged();
    void rowsChanged();

private:
    void rebuild();

    QPointer<BluetoothManager> m_bluetooth;
    QPointer<DeviceBatteryManager> m_batteries;
    QMetaObject::Connection m_bluetoothConnection;
    QMetaObject::Connection m_batteriesConnection;
    KeyedList<Row> *m_connected;
    KeyedList<Row> *m_other;
    Sections m_sections;
    QString m_idsKey;
};
