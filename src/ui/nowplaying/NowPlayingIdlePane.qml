pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Now Playing view with nothing playing: a note and a button per player one can start.
Item {
    id: idle
    objectName: "idlePane"
    required property NowPlayingPanel panel
    readonly property var players: MusicManager.launchablePlayers()
    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 26; height: 26; size: 26; weight: 1.3
            paths: Lucide.music
            color: DS.textTertiary
        }
        Column {
            width: parent.width
            spacing: 6
            HalynText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Nothing Playing")
                pixelSize: 12.5
                font.weight: Font.DemiBold
                color: DS.textSecondary
            }
            HalynText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Play something anywhere — controls land here.")
                pixelSize: 10.5
                color: DS.textTertiary
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: idle.players.length > 0
            topPadding: 1
            spacing: 6
            Repeater {
                model: idle.players
                LaunchPlayerButton {
                    required property var modelData
                    name: modelData.name
                    iconName: modelData.icon
                    onClicked: MusicManager.launch(modelData.id)
                }
            }
        }
    }
}
