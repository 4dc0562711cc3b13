pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// One release: version, date, headline and points. The latest wears the tone (tinted fill,
// rim and shadow, a "LATEST" badge, tinted bullets); the others the plain depth card.
Item {
    id: root
    required property string version
    required property string date
    required property string headline
    required property var points
    required property bool isLatest
    property color tone: Qt.rgba(120 / 255, 170 / 255, 235 / 255, 1)

    implicitWidth: 420

    function alpha(c: color, a: real): color {
        return Qt.rgba(c.r, c.g, c.b, a);
    }
    implicitHeight: column.implicitHeight + 22

    SoftShadow {
        anchors.fill: face
        anchors.margins: -padding
        visible: root.isLatest
        radius: 16
        blur: 16
        offsetY: 2
        color: root.alpha(root.tone, 0.16)
    }
    RoundedSurface {
        id: face
        anchors.fill: parent
        radius: 16
        color: root.isLatest ? root.alpha(root.tone, 0.09) : DS.Depth.l1Fill
        rimColor: root.isLatest ? root.alpha(root.tone, 0.26) : DS.Depth.l1Rim
        rimWidth: 1
    }

    Column {
        id: column
        x: 13
        y: 11
        width: root.width - 26
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(versionText.implicitHeight, dateText.implicitHeight)
            Row {
                spacing: 7
                HalynText {
                    id: versionText
                    objectName: "version"
                    text: root.version
                    pixelSize: 15
                    font.weight: Font.Medium
                }
                Item {
                    objectName: "latestBadge"
                    visible: root.isLatest
                    y: versionText.baselineOffset - latestText.baselineOffset - (height - latestText.implicitHeight) / 2
                    width: latestText.implicitWidth + 10
                    height: 14
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: root.alpha(root.tone, 0.2)
                    }
                    HalynText {
                        id: latestText
                        anchors.centerIn: parent
                        text: qsTr("LATEST")
                        pixelSize: 8.5
                        font.weight: Font.Bold
                        font.letterSpacing: 0.4
                        color: root.tone
                    }
                }
            }
            HalynText {
                id: dateText
                anchors.right: parent.right
                y: versionText.baselineOffset - baselineOffset
                text: root.date
                pixelSize: 9.5
                color: DS.textTertiary
            }
        }

        HalynText {
            objectName: "headline"
            width: parent.width
            text: root.headline
            pixelSize: 11.5
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        Column {
            width: parent.width
            spacing: 4
            visible: root.points.length > 0
            Repeater {
                model: root.points
                delegate: Row {
                    id: point
                    required property string modelData
                    spacing: 7
                    width: parent ? parent.width : 0
                    HalynText {
                        id: bullet
                        text: "•"
                        pixelSize: 10.5
                        font.weight: Font.DemiBold
                        color: root.isLatest ? root.alpha(root.tone, 0.8) : DS.textTertiary
                    }
                    HalynText {
                        width: point.width - bullet.width - point.spacing
                        text: point.modelData
                        pixelSize: 10.5
                        color: DS.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
