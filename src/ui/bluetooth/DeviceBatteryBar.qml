import QtQuick
import Halyn

// A device's battery as a small bar: body, fill and tip, with a bolt while charging or full.
// `charge` is the battery list's charge state as it hands it out; what it looks like is
// decided by DeviceLooks. The charging bolt fades to half and back, 0.95 s each way, even under
// reduce motion.
Row {
    id: root
    property int level: 0
    property int charge: 0

    readonly property deviceBatteryBarLook look: DeviceLooks.batteryBar(level, charge)

    spacing: 2

    Rectangle {
        id: body
        objectName: "batteryBody"
        width: 26
        height: 13
        radius: 3
        color: "transparent"
        border.width: 1
        border.color: root.look.outline

        Rectangle {
            objectName: "batteryFill"
            x: 1.5
            y: 1.5
            width: root.look.fillWidth
            height: parent.height - 3
            radius: 1.5
            color: root.look.fill
        }

        SymbolIcon {
            id: bolt
            objectName: "batteryBolt"
            anchors.centerIn: parent
            width: 14
            height: 14
            size: 9
            weight: 2
            visible: root.look.bolt
            symbol: "bolt.fill"
            color: "white"
            glowColor: Qt.rgba(0, 0, 0, 0.35)
            glowRadius: 0.5

            SequentialAnimation on opacity {
                running: root.look.pulses && root.visible
                loops: Animation.Infinite
                onRunningChanged: if (!running) bolt.opacity = 1
                NumberAnimation { to: 0.5; duration: 950; easing.type: Easing.InOutQuad }
                NumberAnimation { to: 1; duration: 950; easing.type: Easing.InOutQuad }
            }
        }
    }

    Rectangle {
        anchors.verticalCenter: body.verticalCenter
        width: 2
        height: 5
        radius: 1
        color: root.look.outline
    }
}
