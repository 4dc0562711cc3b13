pragma ComponentBehavior: Bound
import QtQuick
import Halyn

// A segmented picker of text options on a capsule track. Each title is also the value it
// selects (titles must be unique). A click selects, also the selected segment again.
Item {
    id: root
    property var options: []
    property string selection
    property real size: 11
    signal selected(string option)

    readonly property int selectedIndex: options.indexOf(selection)
    // count makes this re-evaluate once the segments exist.
    readonly property Item selectedItem: segments.count > selectedIndex && selectedIndex >= 0
                                         ? segments.itemAt(selectedIndex) : null

    implicitWidth: options.length > 0 ? row.implicitWidth + 6 : 6
    implicitHeight: options.length > 0 ? row.implicitHeight + 6 : 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.06)
    }
    RoundedSurface {
        x: 3 + (root.selectedItem ? root.selectedItem.x : 0)
        y: 3
        width: root.selectedItem ? root.selectedItem.width : 0
        height: root.selectedItem ? root.selectedItem.height : 0
        visible: root.selectedItem !== null
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.13)
        rimColor: Qt.rgba(1, 1, 1, 0.18)
        rimWidth: 1
        Behavior on x { NumberAnimation { duration: DS.moduleSwitch.duration; easing: DS.moduleSwitch.easing } }
        Behavior on width { NumberAnimation { duration: DS.moduleSwitch.duration; easing: DS.moduleSwitch.easing } }
    }
    Row {
        id: row
        x: 3
        y: 3
        spacing: 2
        Repeater {
            id: segments
            model: root.options
            Item {
                id: segment
                required property string modelData
                implicitWidth: label.implicitWidth + 24
                implicitHeight: label.implicitHeight + 8
                HalynText {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData
                    pixelSize: root.size
                    font.weight: Font.DemiBold
                    color: segment.modelData === root.selection ? DS.textPrimary : DS.textSecondary
                    Behavior on color { ColorAnimation { duration: DS.moduleSwitch.duration; easing: DS.moduleSwitch.easing } }
                }
                RoundedSurface {
                    id: hit
                    anchors.fill: parent
                    radius: height / 2
                }
                MouseArea {
                    anchors.fill: parent
                    containmentMask: hit
                    onClicked: {
                        // Reported first, so a host that binds `selection` keeps its binding.
                        root.selected(segment.modelData)
                        if (root.selection !== segment.modelData)
                            root.selection = segment.modelData
                    }
                }
            }
        }
    }
}
