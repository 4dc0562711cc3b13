import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// One coding-agent session: its state as a dot, name and repository, what it does or waits
// for, and the tokens it used. A waiting session sits on an orange card.
Item {
    id: row
    required property string name
    required property string repo
    required property string line
    required property int status
    required property bool waiting
    required property string tokenLabel

    implicitHeight: content.implicitHeight + 14

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: row.waiting ? Qt.rgba(DS.warningOrange.r, DS.warningOrange.g, DS.warningOrange.b, 0.08) : DS.Depth.l1Fill
    }
    RoundedSurface {
        anchors.fill: parent
        radius: 11
        rimColor: row.waiting ? Qt.rgba(DS.warningOrange.r, DS.warningOrange.g, DS.warningOrange.b, 0.35) : DS.Depth.l1Rim
        rimWidth: 1
    }
    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        StatusDot {
            size: 7
            kind: row.status
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                HalynText {
                    objectName: "agentName"
                    Layout.maximumWidth: 220
                    text: row.name
                    pixelSize: 12
                    font.family: "monospace"
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                }
                HalynText {
                    Layout.fillWidth: true
                    text: "· " + row.repo
                    pixelSize: 10
                    color: DS.textTertiary
                    elide: Text.ElideRight
                }
            }
            HalynText {
                objectName: "agentLine"
                Layout.fillWidth: true
                text: row.line
                pixelSize: 10
                font.weight: row.waiting ? Font.DemiBold : Font.Normal
                color: row.waiting ? DS.warningOrange : DS.textSecondary
                elide: Text.ElideRight
            }
        }
        HalynText {
            Layout.leftMargin: 6
            text: row.tokenLabel
            pixelSize: 10
            font.family: "monospace"
            font.weight: Font.DemiBold
            color: DS.textTertiary
        }
    }
}
