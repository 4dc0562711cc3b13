import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// One permission request of the agent: the tool, the repository and what it wants to run,
// with Deny and Allow.
Item {
    id: card
    required property string approvalId
    required property string tool
    required property string repo
    required property string summary
    signal allowed()
    signal denied()

    implicitHeight: content.implicitHeight + 16

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: Qt.rgba(DS.warningOrange.r, DS.warningOrange.g, DS.warningOrange.b, 0.10)
        rimColor: Qt.rgba(DS.warningOrange.r, DS.warningOrange.g, DS.warningOrange.b, 0.35)
        rimBottomColor: Qt.rgba(DS.warningOrange.r, DS.warningOrange.g, DS.warningOrange.b, 0.35)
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
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                HalynText {
                    text: card.tool
                    pixelSize: 11
                    font.family: "monospace"
                    font.weight: Font.DemiBold
                    color: DS.warningOrange
                }
                HalynText {
                    Layout.fillWidth: true
                    text: "· " + card.repo
                    pixelSize: 10
                    color: DS.textTertiary
                    elide: Text.ElideRight
                }
            }
            HalynText {
                Layout.fillWidth: true
                text: card.summary
                pixelSize: 10.5
                font.family: "monospace"
                color: DS.textSecondary
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        PillButton {
            objectName: "denyButton"
            Layout.leftMargin: 6
            text: qsTr("Deny")
            padding: 11
            onClicked: card.denied()
        }
        PillButton {
            objectName: "allowButton"
            text: qsTr("Allow")
            textColor: "black"
            fill: DS.batteryGreen
            onClicked: card.allowed()
        }
    }
}
