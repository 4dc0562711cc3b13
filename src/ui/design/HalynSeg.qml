pragma ComponentBehavior: Bound
import QtQuick
import Halyn

// A segmented picker on a capsule track: one segment per title of `options`, each selecting the
// value at its place in `values` (its index when there are no values), so a host compares
// values, never the translated titles. A click selects, also the selected segment again.
Item {
    id: root
    property var options: []
    property var values: []
    property var selection
    property real size: 11
    signal selected(var value)

    function valueAt(index) { return index < values.length ? values[index] : index }
    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i) {
            if (valueAt(i) === selection)
                return i
        }
        return -1
    }
    // Followed as segments are made: an incubated view (the module the panel opens on) makes
    // them after the Repeater's count already says they are there.
    property Item selectedItem: null
    // The pill slides from one segment to another; where there was none it is put in place.
    property bool placed: false
    function follow() {
        selectedItem = selectedIndex >= 0 && selectedIndex < segments.count ? segments.itemAt(selectedIndex) : null
        placed = selectedItem !== null
    }
    onSelectedIndexChanged: follow()

    implicitWidth: options.length > 0 ? row.implicitWidth + 6 : 6
    implicitHeight: options.length > 0 ? row.implicitHeight + 6 : 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.06)
    }
    RoundedSurface {
        objectName: "segPill"
        x: 3 + (root.selectedItem ? root.selectedItem.x : 0)
        y: 3
        width: root.selectedItem ? root.selectedItem.width : 0
        height: root.selectedItem ? root.selectedItem.height : 0
        visible: root.selectedItem !== null
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.13)
        rimColor: Qt.rgba(1, 1, 1, 0.18)
        rimWidth: 1
        Behavior on x { enabled: root.placed; NumberAnimation { duration: DS.moduleSwitch.duration; easing: DS.moduleSwitch.easing } }
        Behavior on width { enabled: root.placed; NumberAnimation { duration: DS.moduleSwitch.duration; easing: DS.moduleSwitch.easing } }
    }
    Row {
        id: row
        x: 3
        y: 3
        spacing: 2
        Repeater {
            id: segments
            model: root.options
            onItemAdded: root.follow()
            onItemRemoved: root.follow()
            Item {
                id: segment
                required property string modelData
                required property int index
                readonly property var value: root.valueAt(index)
                implicitWidth: label.implicitWidth + 24
                implicitHeight: label.implicitHeight + 8
                HalynText {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData
                    pixelSize: root.size
                    font.weight: Font.DemiBold
                    color: segment.index === root.selectedIndex ? DS.textPrimary : DS.textSecondary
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
                        root.selected(segment.value)
                        if (root.selection !== segment.value)
                            root.selection = segment.value
                    }
                }
            }
        }
    }
}
