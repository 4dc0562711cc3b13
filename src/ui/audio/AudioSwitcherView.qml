pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The audio-devices module: the outputs and inputs of the sound server, the default of each
// marked; a click makes a device the default. While the module shows, the store follows the
// server, so the lists and marks move by themselves. Without a sound server it says so.
Item {
    id: view
    objectName: "audioSwitcher"
    required property color accent

    Component.onCompleted: AudioSwitcherStore.startListening()
    Component.onDestruction: AudioSwitcherStore.stopListening()

    EmptyStateView {
        objectName: "audioEmpty"
        anchors.fill: parent
        visible: !AudioSwitcherStore.serverAnswers
        paths: Lucide.volumeX
        title: AudioSwitcherStore.emptyTitle
        subtitle: AudioSwitcherStore.emptySubtitle
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: AudioSwitcherStore.serverAnswers
        contentWidth: width
        contentHeight: sections.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sections
            width: scroller.width - indicator.gutter
            spacing: 14

            DeviceSection {
                objectName: "outputSection"
                title: qsTr("Output")
                rows: AudioSwitcherStore.outputRows
                onPicked: deviceId => AudioSwitcherStore.selectOutput(deviceId)
            }
            DeviceSection {
                objectName: "inputSection"
                title: qsTr("Input")
                rows: AudioSwitcherStore.inputRows
                onPicked: deviceId => AudioSwitcherStore.selectInput(deviceId)
            }
        }
    }
    FlickIndicator { id: indicator; flickable: scroller }

    component DeviceSection: Column {
        id: section
        required property string title
        required property var rows
        signal picked(real deviceId)

        width: parent ? parent.width : 0
        spacing: 6

        SectionLabel {
            width: section.width
            title: section.title
        }
        HalynText {
            visible: section.rows.length === 0
            topPadding: 6
            bottomPadding: 6
            text: qsTr("No devices")
            pixelSize: 12
            color: DS.textTertiary
        }
        Column {
            visible: section.rows.length > 0
            width: section.width
            spacing: 5
            Repeater {
                model: section.rows
                delegate: DeviceRow {
                    width: section.width
                    onPicked: deviceId => section.picked(deviceId)
                }
            }
        }
    }

    component DeviceRow: Item {
        id: row
        required property var modelData
        readonly property bool current: modelData.current === true
        readonly property color rim: current ? Qt.rgba(view.accent.r, view.accent.g, view.accent.b, 0.4) : DS.Depth.l1Rim
        signal picked(real deviceId)

        objectName: "audioRow" + modelData.deviceId
        height: 44

        RoundedSurface {
            anchors.fill: parent
            radius: 11
            color: row.current ? Qt.rgba(view.accent.r, view.accent.g, view.accent.b, 0.14) : DS.Depth.l1Fill
            rimColor: row.rim
            rimBottomColor: row.rim
            rimWidth: row.current ? 1.0 : 0.5
        }
        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 11

            Item {
                width: 20
                height: parent.height
                LucideIcon {
                    anchors.centerIn: parent
                    width: 15
                    height: 15
                    paths: row.modelData.headphones === true ? Lucide.headphones : Lucide.volume2
                    size: 15
                    weight: 2
                    color: row.current ? view.accent : DS.textSecondary
                }
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                // Room for the check mark and the space before it.
                width: parent.width - 20 - 11 - 11 - 8 - 13
                text: row.modelData.name
                pixelSize: 13.5
                font.weight: row.current ? Font.DemiBold : Font.Normal
                color: DS.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                width: 8
                height: 1
            }
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.current
                width: 13
                height: 13
                paths: Lucide.check
                size: 13
                weight: 2.5
                color: view.accent
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.picked(row.modelData.deviceId)
        }
    }
}
