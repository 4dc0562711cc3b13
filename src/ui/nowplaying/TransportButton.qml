import QtQuick
import Halyn

// Previous or next: a bare icon that brightens under the pointer; the whole circle clicks.
Item {
    id: root
    property var icon: []
    signal clicked()

    implicitWidth: 38
    implicitHeight: 38

    LucideIcon {
        anchors.centerIn: parent
        width: 17; height: 17; size: 17; weight: 2
        paths: root.icon
        color: hover.hovered ? DS.textSecondary : DS.textTertiary
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    HoverRegion { id: hover; anchors.fill: parent }
    MouseArea {
        anchors.fill: parent
        // Only the circle, not the corners of its square.
        containmentMask: QtObject {
            function contains(point: point): bool {
                const dx = point.x - root.width / 2, dy = point.y - root.height / 2
                return dx * dx + dy * dy <= root.width * root.width / 4
            }
        }
        onClicked: root.clicked()
    }
}
