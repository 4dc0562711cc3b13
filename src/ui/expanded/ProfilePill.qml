import QtQuick
import Halyn
import Halyn.Ui

// The dashboard profile switcher beside the module title.
Item {
    id: pill

    property string profile
    signal clicked()

    implicitWidth: content.implicitWidth + 18
    implicitHeight: 22
    width: implicitWidth
    height: 22

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 5
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            paths: Lucide.spark
            size: 10
            weight: 2
            color: DS.textPrimary
        }
        HalynText {
            objectName: "profileText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.profile
            pixelSize: 11
            font.weight: Font.DemiBold
        }
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            paths: Lucide.chevD
            size: 8
            weight: 2.4
            color: DS.textPrimary
        }
    }

    HoverRegion { id: hover; anchors.fill: parent }

    MouseArea {
        anchors.fill: parent
        onClicked: pill.clicked()
    }

    HelpText {
        shown: hover.hovered
        text: qsTr("Switch dashboard profile")
    }
}
