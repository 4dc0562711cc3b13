import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// Text in, text out, side by side (Quick AI, translation): the user's text with its
// placeholder, an arrow, and the answer, scrolling when long, with a Copy button. What the
// answer is and what Copy does are the host's.
RowLayout {
    id: panes
    // The editor's object name, which tests and the gallery find it by.
    property string inputName
    property string inputText
    property string placeholder
    property bool placeholderShown: inputText.length === 0
    property string resultText
    // An error reads red, an answer in the primary colour, anything else (a hint, "…") quiet.
    property bool resultIsError: false
    property bool resultIsAnswer: false
    property bool showsCopy: false
    property bool copied: false
    signal inputEdited(string text)
    signal commandReturn()
    signal copyClicked()
    spacing: 10

    component PaneBox: Item {
        default property alias content: holder.data
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: DS.Depth.l1Fill
        }
        Item {
            id: holder
            anchors.fill: parent
        }
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: "transparent"
            border.width: 1
            border.color: DS.Depth.l1Rim
            opacity: 0.8
        }
    }

    PaneBox {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        InsetTextEditor {
            objectName: panes.inputName
            anchors.fill: parent
            inset: Qt.size(12, 11)
            text: panes.inputText
            onTextEdited: (text) => panes.inputEdited(text)
            onCommandReturn: panes.commandReturn()
        }
        HalynText {
            x: 12
            y: 11
            width: parent.width - 24
            visible: panes.placeholderShown
            text: panes.placeholder
            pixelSize: 12
            color: DS.textTertiary
            wrapMode: Text.WordWrap
        }
    }

    LucideIcon {
        Layout.preferredWidth: 16
        Layout.preferredHeight: 16
        size: 16
        weight: 2
        paths: Lucide.arrowRight
        color: DS.textTertiary
    }

    PaneBox {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: result.implicitHeight + 22
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            HalynText {
                id: result
                objectName: "resultText"
                x: 12
                y: 11
                width: parent.width - 24
                text: panes.resultText
                textFormat: Text.PlainText
                pixelSize: 12
                wrapMode: Text.Wrap
                color: panes.resultIsError ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.9)
                     : panes.resultIsAnswer ? DS.textPrimary : DS.textTertiary
            }
        }
        Item {
            objectName: "copyButton"
            visible: panes.showsCopy
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            implicitWidth: copyRow.implicitWidth + 16
            implicitHeight: 22
            width: implicitWidth
            height: implicitHeight
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.4)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.1)
            }
            Row {
                id: copyRow
                anchors.centerIn: parent
                spacing: 4
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11; height: 11; size: 11; weight: 2
                    paths: panes.copied ? Lucide.check : Lucide.copy2
                    color: panes.copied ? DS.batteryGreen : DS.textSecondary
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: panes.copied ? qsTr("Copied") : qsTr("Copy")
                    pixelSize: 10
                    font.weight: Font.DemiBold
                    color: panes.copied ? DS.batteryGreen : DS.textSecondary
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: panes.copyClicked()
            }
        }
    }
}
