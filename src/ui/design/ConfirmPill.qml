import QtQuick
import Halyn

// A red text pill for a destructive action that takes two clicks: the first arms it (the text
// becomes the question), a second within 3 s performs it (confirmed); otherwise it disarms.
Item {
    id: root
    property string title
    property string confirmTitle
    readonly property bool armed: pill.armed
    signal confirmed()

    // The same as a click (for keyboard activation).
    function click() { pill.click() }

    // Whole pixels: a pill ending on a fraction bleeds a column past the edge it is put against.
    implicitWidth: Math.ceil(label.implicitWidth) + 18
    implicitHeight: 24

    ConfirmPillState {
        id: pill
        onConfirmed: root.confirmed()
    }
    HoverRegion { id: hover; anchors.fill: parent }

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: root.armed ? DS.recordingRed
                          : Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.1)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    HalynText {
        id: label
        anchors.centerIn: parent
        text: root.armed ? root.confirmTitle : root.title
        pixelSize: 9.5
        font.weight: Font.DemiBold
        color: root.armed ? "white" : Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.85)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    RoundedSurface { id: hitShape; anchors.fill: parent; radius: height / 2 }
    MouseArea {
        anchors.fill: parent
        containmentMask: hitShape
        onClicked: pill.click()
    }
    ToolTipText { shown: hover.hovered; text: pill.toolTip }
}
