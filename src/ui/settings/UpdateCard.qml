import QtQuick
import Halyn
import Halyn.Ui

// The software-update card at the top of the Settings list: the checker's status as a tile,
// a title, a subtitle and the one action that fits it (UpdateChecker.card decides all of it).
Item {
    id: root
    readonly property var look: UpdateChecker.card
    property bool reduceMotion: DS.reduceMotion
    readonly property color blue: Qt.rgba(120 / 255, 170 / 255, 235 / 255, 1)
    readonly property color blueDeep: Qt.rgba(90 / 255, 140 / 255, 210 / 255, 1)

    implicitWidth: 420

    function alpha(c: color, a: real): color {
        return Qt.rgba(c.r, c.g, c.b, a);
    }
    implicitHeight: body.implicitHeight + (look.progress ? 22 : 16)

    // The card's chrome: the tint at 9 %, a top-lit rim and a soft shadow of the tint.
    SoftShadow {
        anchors.fill: background
        anchors.margins: -padding
        radius: 16
        blur: 16
        offsetY: 2
        color: root.alpha(root.look.tint, 0.16)
    }
    RoundedSurface {
        id: background
        anchors.fill: parent
        radius: 16
        color: root.alpha(root.look.tint, 0.09)
        rimColor: root.alpha(root.look.tint, 0.26)
        rimBottomColor: root.alpha(root.look.tint, 0)
        rimWidth: 1
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 13
        anchors.rightMargin: 13
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9

        Item {
            width: parent.width
            height: Math.max(root.look.progress ? 0 : 34, row.implicitHeight)

            Row {
                id: row
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 11

                Item {
                    id: tile
                    objectName: "tile"
                    width: 34
                    height: 34
                    anchors.verticalCenter: parent.verticalCenter
                    SoftShadow {
                        anchors.fill: tileFace
                        anchors.margins: -padding
                        visible: root.look.filled
                        radius: 11
                        blur: 10
                        color: root.alpha(root.look.tone, 0.5)
                    }
                    RoundedSurface {
                        id: tileFace
                        anchors.fill: parent
                        radius: 11
                        color: root.look.filled ? root.look.tone : root.alpha(root.look.tone, 0.16)
                        rimColor: Qt.rgba(1, 1, 1, 0.14)
                        rimBottomColor: "transparent"
                        rimWidth: 1
                    }
                    LucideIcon {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        paths: root.look.icon
                        size: 16
                        weight: root.look.filled ? 2.6 : 1.9
                        color: root.look.filled ? Qt.rgba(0, 0, 0, 0.85) : root.look.tone
                    }
                }

                Column {
                    id: texts
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - tile.width - control.width - row.spacing * 2
                    spacing: 2
                    Row {
                        spacing: 6
                        width: parent.width
                        HalynText {
                            id: title
                            objectName: "title"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                            text: root.look.title
                            pixelSize: 12.5
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Item {
                            id: badge
                            objectName: "newBadge"
                            visible: root.look.badge
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeText.implicitWidth + 10
                            height: 14
                            Rectangle {
                                anchors.fill: parent
                                radius: height / 2
                                color: root.alpha(root.blue, 0.2)
                            }
                            HalynText {
                                id: badgeText
                                anchors.centerIn: parent
                                text: qsTr("NEW")
                                pixelSize: 8.5
                                font.weight: Font.Bold
                                font.letterSpacing: 0.4
                                color: root.blue
                            }
                        }
                    }
                    HalynText {
                        objectName: "subtitle"
                        width: parent.width
                        text: root.look.subtitle
                        pixelSize: 10
                        color: DS.textTertiary
                        wrapMode: Text.Wrap
                    }
                }

                Item {
                    id: control
                    readonly property Item shown: root.look.control === UpdateControl.Check ? pill
                                                  : root.look.control === UpdateControl.Refresh ? refresh
                                                  : root.look.control === UpdateControl.None ? null : gradient
                    anchors.verticalCenter: parent.verticalCenter
                    width: shown ? shown.implicitWidth : 0
                    height: shown ? shown.implicitHeight : 0

                    Item {
                        id: pill
                        objectName: "checkButton"
                        visible: control.shown === pill
                        implicitWidth: pillText.implicitWidth + 26
                        implicitHeight: 26
                        anchors.centerIn: parent
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, 0.10)
                        }
                        HalynText {
                            id: pillText
                            anchors.centerIn: parent
                            text: root.look.controlText
                            pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.act()
                        }
                    }

                    Item {
                        id: gradient
                        objectName: "gradientButton"
                        visible: control.shown === gradient
                        implicitWidth: gradientText.implicitWidth + 28
                        implicitHeight: 28
                        anchors.centerIn: parent
                        SoftShadow {
                            anchors.fill: face
                            anchors.margins: -padding
                            radius: height / 2
                            blur: 8
                            color: root.alpha(root.blue, 0.5)
                        }
                        RoundedSurface {
                            id: face
                            anchors.fill: parent
                            radius: height / 2
                            color: root.blue
                            bottomColor: root.blueDeep
                        }
                        HalynText {
                            id: gradientText
                            anchors.centerIn: parent
                            text: root.look.controlText
                            pixelSize: 11.5
                            font.weight: Font.Bold
                            color: "white"
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.act()
                        }
                    }

                    Item {
                        id: refresh
                        objectName: "refreshButton"
                        visible: control.shown === refresh
                        implicitWidth: 28
                        implicitHeight: 28
                        anchors.centerIn: parent
                        HoverRegion { id: hover; anchors.fill: parent }
                        RoundedSurface {
                            anchors.fill: parent
                            radius: 14
                            color: Qt.rgba(1, 1, 1, 0.07)
                            rimColor: Qt.rgba(1, 1, 1, 0.10)
                            rimBottomColor: Qt.rgba(1, 1, 1, 0.10)
                            rimWidth: 1
                        }
                        LucideIcon {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            paths: Lucide.refresh
                            size: 14
                            weight: 1.9
                            color: DS.textSecondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.act()
                        }
                        HelpText { shown: hover.hovered; text: qsTr("Check for updates") }
                    }
                }
            }
        }

        // Why the release notes did not open, with their link.
        HalynText {
            objectName: "updateOpenProblem"
            width: parent.width
            visible: text.length > 0
            wrapMode: Text.Wrap
            text: UpdateChecker.openProblem
            pixelSize: 10
            color: DS.textTertiary
        }

        IndeterminateBar {
            objectName: "progressBar"
            visible: root.look.progress
            width: parent.width
            height: 4
            color: root.blue
            reduceMotion: root.reduceMotion
        }
    }

    function act() {
        switch (root.look.control) {
        case UpdateControl.Check:
        case UpdateControl.Refresh:
            UpdateChecker.check();
            break;
        case UpdateControl.UpdateNow:
            UpdateChecker.updateNow();
            break;
        case UpdateControl.ReleaseNotes:
            UpdateChecker.openReleaseNotes();
            break;
        }
    }
}
