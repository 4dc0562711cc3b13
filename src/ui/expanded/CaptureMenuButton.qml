import QtQuick
import Halyn
import Halyn.Ui

// The header's capsule that opens the capture menu; red while a recording runs.
Item {
    id: button

    required property ExpandedPanel panel
    readonly property bool recording: panel.isRecording

    implicitWidth: content.implicitWidth + 18
    implicitHeight: 24

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.recording ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.18)
                                : Qt.rgba(1, 1, 1, button.panel.captureMenuOpen ? 0.16 : 0.10)
        border.width: 1
        border.color: button.recording ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.55)
                                       : Qt.rgba(1, 1, 1, 0.18)
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4
        Rectangle {
            visible: button.recording
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            radius: 4.5
            color: DS.recordingRed
        }
        LucideIcon {
            visible: !button.recording
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            paths: Lucide.cam
            size: 14
            weight: 1.9
            color: DS.textPrimary
        }
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            paths: Lucide.chevD
            size: 8
            weight: 2.4
            color: DS.textSecondary
        }
    }

    HoverRegion { id: hover; anchors.fill: parent }

    MouseArea {
        anchors.fill: parent
        onClicked: button.panel.toggleCaptureMenu()
    }

    // Not over its own menu, which opens right under it.
    HelpText {
        shown: hover.hovered && !button.panel.captureMenuOpen
        text: button.panel.captureHelp
    }
}
