#pragma once

#include "DeviceBatteryManager.h"
#include "KeyedListModel.h"
#include "TakesFeatures.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The dashboard's devices tile (bluetooth/DevicesTile.qml): the first three devices and their levels.
class DevicesTileSource : public QObject, public TakesFeatures<DevicesTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(DeviceBatteryManager *devices READ devices NOTIFY devicesChanged)
    // Rows: address (key), name, levelText, levelColor, hasLevel.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
public:
    static constexpr int shown = 3;
    explicit DevicesTileSource(QObject *parent = nullptr);
    DeviceBatteryManager *devices() const { return m_devices; }
    void takeFeatures(FeatureRegistry &features);
    void setDevices(DeviceBatteryManager *devices);
    KeyedListModel *rows() const { return m_rows; }

    // A device's level: "64%" green above 20, red at 20 or less; "—" dim without one.
    static QString levelText(std::optional<int> level);
    static QColor levelColor(std::optional<int> level);
Q_SIGNALS:
    void devicesChanged();

private:
    void refresh();
    QPointer<DeviceBatteryManager> m_devices;
    KeyedListModel *m_rows;
};
