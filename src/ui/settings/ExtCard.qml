import QtQuick
import Halyn
import Halyn.Ui

// One idle style on screens without a notch: a small mock screen with the style's mark and its
// title; highlighted in the tone while selected.
Item {
    id: root
    // An ExternalNotchStyle.
    property int style: ExternalNotchStyle.Pill
    property string title
    property bool selected: false
    property color tone
    signal clicked()

    readonly property bool hovering: hover.hovered
    property real hoverProgress: hovering ? 1 : 0
    Behavior on hoverProgress { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    implicitHeight: 9 + 36 + 8 + titleText.implicitHeight + 8

    SoftShadow {
        anchors.fill: surface
        anchors.margins: -padding
        radius: 11
        blur: 12
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.4)
        visible: root.selected
    }
    RoundedSurface {
        id: surface
        anchors.fill: parent
        radius: 11
        color: root.selected ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.14)
                             : Qt.rgba(1, 1, 1, 0.045 + 0.04 * root.hoverProgress)
        rimColor: root.selected ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.7) : Qt.rgba(1, 1, 1, 0.06)
        rimBottomColor: root.selected ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.7) : Qt.rgba(1, 1, 1, 0.06)
        rimWidth: root.selected ? 1.5 : 1
    }
    Item {
        id: mock
        x: 9
        y: 9
        width: parent.width - 18
        height: 36
        RoundedSurface {
            anchors.fill: parent
            radius: 7
            color: Qt.rgba(0, 0, 0, 0.38)
            rimColor: Qt.rgba(1, 1, 1, 0.1)
            rimBottomColor: Qt.rgba(1, 1, 1, 0.1)
            rimWidth: 1
        }
        SoftShadow {
            anchors.fill: mark
            anchors.margins: -padding
            radius: mark.radius
            blur: 5
            color: root.style === ExternalNotchStyle.Pill ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.7)
                                         : Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.6)
            visible: root.selected && root.style !== ExternalNotchStyle.Hidden
        }
        RoundedSurface {
            id: mark
            anchors.horizontalCenter: parent.horizontalCenter
            y: root.style === ExternalNotchStyle.Hidden ? 0 : 4
            width: root.style === ExternalNotchStyle.Hidden ? 24 : root.style === ExternalNotchStyle.Pill ? 26 : parent.width - 8
            height: root.style === ExternalNotchStyle.Hidden ? 5 : root.style === ExternalNotchStyle.Pill ? 7 : 13
            radius: root.style === ExternalNotchStyle.Hidden ? 3 : root.style === ExternalNotchStyle.Pill ? 3.5 : 4
            color: root.style === ExternalNotchStyle.Hidden ? "black"
                 : root.style === ExternalNotchStyle.Pill ? (root.selected ? root.tone : Qt.rgba(1, 1, 1, 0.5))
                 : (root.selected ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.85) : Qt.rgba(1, 1, 1, 0.32))
        }
    }
    HalynText {
        id: titleText
        anchors.horizontalCenter: parent.horizontalCenter
        y: mock.y + mock.height + 8
        text: root.title
        pixelSize: 11
        font.weight: Font.DemiBold
        color: root.selected ? DS.textPrimary : DS.textSecondary
    }
    HoverRegion { id: hover; anchors.fill: parent }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
