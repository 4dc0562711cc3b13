#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The dashboard's battery tile, decided apart from its view (battery/BatteryTile.qml), which
// binds PowerMonitor's properties and calls these through the QML singleton BatteryTileText.
namespace BatteryTileText {
// The power line: "Charging" (green), "Plugged in", "On battery".
QString powerText(bool charging, bool onAC);
QColor powerColor(bool charging);
QString percentText(int percent);
}

class BatteryTileTextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BatteryTileText)
    QML_SINGLETON
public:
    explicit BatteryTileTextQml(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString percentText(int percent) const { return BatteryTileText::percentText(percent); }
    Q_INVOKABLE QString powerText(bool charging, bool onAC) const { return BatteryTileText::powerText(charging, onAC); }
    Q_INVOKABLE QColor powerColor(bool charging) const { return BatteryTileText::powerColor(charging); }
};
