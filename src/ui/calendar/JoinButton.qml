import QtQuick
import Halyn
import Halyn.Ui

// A row's Join pill: white until the meeting can be joined, then green with a glow that
// pulses (steady under reduce motion). A click always joins.
Item {
    id: root
    property bool joinable: false
    signal clicked()

    implicitWidth: label.implicitWidth + 30
    implicitHeight: 26

    FrameTimeline {
        id: pulse
        interval: 0.05
        paused: !root.joinable || DS.reduceMotion
    }

    SoftShadow {
        anchors.fill: pill
        anchors.margins: -padding
        visible: root.joinable
        radius: pill.height / 2
        blur: 8
        color: DS.batteryGreen
        opacity: MeetingLabels.glow(pulse.time, DS.reduceMotion)
    }
    RoundedSurface {
        id: pill
        anchors.fill: parent
        radius: height / 2
        color: root.joinable ? PlanLooks.greenTop : Qt.rgba(1, 1, 1, 0.85)
        bottomColor: root.joinable ? PlanLooks.greenBottom : Qt.rgba(1, 1, 1, 0.85)
    }
    HalynText {
        id: label
        anchors.centerIn: parent
        text: qsTr("Join")
        pixelSize: 11
        font.weight: Font.Bold
        color: root.joinable ? PlanLooks.greenInk : "black"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
