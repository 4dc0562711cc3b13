pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The world clocks: "CITIES" with an Add button over one row per stored zone. The rows are
// drawn anew as each minute begins (nothing moves while the module is hidden) and whenever the
// list changes. Add lays the time-zone picker over the dimmed list; a click beside it closes it.
// The list scrolls to a city as it is added.
Item {
    id: view
    objectName: "worldClock"
    // The picker card and its shadow stay inside the module area.
    clip: true
    required property color accent
    property bool adding: false

    FrameTimeline {
        id: timeline
        interval: 60
        aligned: true
    }
    WorldClockRows {
        id: clocks
        time: timeline.time
        // A city just added shows at once, also while the picker still covers the list.
        onRowAdded: (row) => list.positionViewAtIndex(row, ListView.Contain)
    }

    Item {
        id: listLayer
        anchors.fill: parent
        // Qt Quick's software renderer blurs no subtree: the list fades back instead.
        opacity: view.adding ? 0.6 : 1
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

        Item {
            id: header
            width: parent.width
            height: 26
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("CITIES")
                pixelSize: 9
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
                color: DS.textTertiary
            }
            Item {
                id: addButton
                objectName: "addCity"
                anchors.right: parent.right
                width: addLabel.implicitWidth + 20
                height: 26
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(view.accent.r, view.accent.g, view.accent.b, 0.16)
                }
                Row {
                    id: addLabel
                    anchors.centerIn: parent
                    spacing: 5
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 11
                        height: 11
                        paths: Lucide.plus
                        size: 11
                        weight: 2.4
                        color: view.accent
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Add")
                        pixelSize: 11.5
                        font.weight: Font.DemiBold
                        color: view.accent
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.adding = true
                }
            }
        }

        ListView {
            id: list
            objectName: "clockList"
            anchors.top: header.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            spacing: 6
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 0
            model: clocks.rows
            delegate: WorldClockRow {
                width: list.width - 2
                onRemoveClicked: clocks.remove(zoneId)
            }
        }
    }

    Rectangle {
        id: dimmer
        objectName: "pickerDimmer"
        anchors.fill: parent
        color: "black"
        opacity: view.adding ? 0.4 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        MouseArea {
            anchors.fill: parent
            onClicked: view.adding = false
        }
    }

    // Made afresh each time it opens (an empty query), kept until it has faded out. It stays
    // inside the module: a shorter module shortens its result list.
    Item {
        id: pickerHolder
        objectName: "pickerHolder"
        anchors.centerIn: parent
        width: Math.min(320, view.width - 28)
        height: Math.min(285, view.height)
        opacity: view.adding ? 1 : 0
        scale: view.adding ? 1 : 0.96
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Behavior on scale { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Repeater {
            model: view.adding || pickerHolder.opacity > 0 ? 1 : 0
            delegate: TimeZonePickerCard {
                width: pickerHolder.width
                height: pickerHolder.height
                accent: view.accent
                open: view.adding
                onCloseClicked: view.adding = false
            }
        }
    }
}
