pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The on-device engine's offer of a missing language pair: "Install" / "Not now" while the
// request waits; the progress while the package installs; why it failed, or which package to
// install when there is no installer (the web answers meanwhile).
Item {
    id: card
    property OnDeviceTranslation engine: null
    readonly property int offer: engine ? engine.offer : OnDeviceTranslation.None
    readonly property color accent: DS.Accent.translation
    implicitHeight: column.implicitHeight + 24

    function tint(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha) }

    component CardButton: Item {
        id: button
        property string label
        property bool primary: false
        signal clicked()
        implicitWidth: buttonLabel.implicitWidth + 24
        implicitHeight: 26
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: button.primary ? card.tint(card.accent, 0.16) : Qt.rgba(1, 1, 1, 0.08)
            border.width: button.primary ? 1 : 0
            border.color: card.tint(card.accent, 0.34)
        }
        HalynText {
            id: buttonLabel
            anchors.centerIn: parent
            text: button.label
            pixelSize: 11
            font.weight: Font.Bold
            color: button.primary ? card.accent : DS.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    SoftShadow {
        anchors.fill: body
        anchors.margins: -padding
        radius: 14
        blur: 14
        offsetY: 6
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(0.07, 0.08, 0.10, 1)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }

    Column {
        id: column
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 8

        Row {
            spacing: 7
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 13; height: 13; size: 13; weight: 2
                paths: Lucide.download
                color: card.accent
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: card.offer === OnDeviceTranslation.Failed ? qsTr("Couldn't install the language pack")
                    : card.offer === OnDeviceTranslation.Installing ? qsTr("Installing %1.").arg(card.engine.offerPackage)
                : card.offer === OnDeviceTranslation.NoInstaller ? qsTr("Language pack needed")
                    : card.offer === OnDeviceTranslation.Installing ? qsTr("Installing the language pack…")
                    : qsTr("Translate this pair on this computer?")
                pixelSize: 12
                font.weight: Font.DemiBold
            }
        }

        HalynText {
            objectName: "offerText"
            width: parent.width
            wrapMode: Text.WordWrap
            pixelSize: 11
            color: card.offer === OnDeviceTranslation.Failed ? card.tint(DS.recordingRed, 0.9) : DS.textTertiary
            text: !card.engine ? ""
                : card.offer === OnDeviceTranslation.Failed ? card.engine.offerDetails
                : card.offer === OnDeviceTranslation.Installing ? qsTr("Installing %1.").arg(card.engine.offerPackage)
                : card.offer === OnDeviceTranslation.NoInstaller
                    ? qsTr("Install the package %1 with your package manager. Translated online meanwhile.").arg(card.engine.offerPackage)
                : qsTr("The package %1 adds it (administrator password needed). Not now translates online.").arg(card.engine.offerPackage)
        }

        Item {
            objectName: "installProgress"
            visible: card.offer === OnDeviceTranslation.Installing
            width: parent.width
            height: 4
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.08)
            }
            Rectangle {
                width: parent.width * (card.engine ? card.engine.installProgress : 0) / 100
                height: parent.height
                radius: 2
                color: card.accent
            }
        }

        Row {
            spacing: 7
            visible: card.offer === OnDeviceTranslation.Offered
            CardButton {
                objectName: "installButton"
                primary: true
                label: qsTr("Install")
                onClicked: card.engine.acceptOffer()
            }
            CardButton {
                objectName: "notNowButton"
                label: qsTr("Not now")
                onClicked: card.engine.declineOffer()
            }
        }
        CardButton {
            objectName: "dismissButton"
            visible: card.offer === OnDeviceTranslation.Failed || card.offer === OnDeviceTranslation.NoInstaller
            label: qsTr("OK")
            onClicked: card.engine.dismissOffer()
        }
    }
}
