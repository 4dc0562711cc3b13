/*
 * Keeps a short list model in step with the battery manager. The manager arrives through
 * takeFeatures or setDevices, its change signal leads to refresh, and refresh builds the rows anew
 * and hands them to the one model created in the constructor.
 */
#include "DevicesTileSource.h"

#include "DS.h"
#include "panel/TileSource.h"

QString DevicesTileSource::levelText(std::optional<int> level)
{
    return level ? QString::number(*level) + QLatin1Char('%') : QStringLiteral("—");
}

QColor DevicesTileSource::levelColor(std::optional<int> level)
{
    if (!level)
        return DS::textTertiary();
    return *level > 20 ? DS::batteryGreen() : DS::recordingRed();
}

// The roles are in the order in which refresh lists each row's values; change both together.
DevicesTileSource::DevicesTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"address", "name", "levelText", "levelColor", "hasLevel"}, this))
{}

void DevicesTileSource::takeFeatures(FeatureRegistry &features)
{
    setDevices(features.get<DeviceBatteryManager>());
}

void DevicesTileSource::setDevices(DeviceBatteryManager *devices)
{
    if (TileSource::follow(this, m_devices, devices, [this](DeviceBatteryManager *d) {
            connect(d, &DeviceBatteryManager::devicesChanged, this, &DevicesTileSource::refresh);
        })) {
        // The rows are rebuilt before the signal, so listeners find them matching the new manager.
        refresh();
        emit devicesChanged();
    }
}

void DevicesTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    // Without a manager the empty list clears the tile.
    if (m_devices) {
        for (const auto &device : m_devices->devices()) {
            if (rows.size() == shown)
                break;
            const std::optional<int> level = device.summaryLevel();
            rows.append({device.address,
                         {device.address, device.name, levelText(level), levelColor(level), level.has_value()}});
        }
    }
    m_rows->setRows(std::move(rows));
}
