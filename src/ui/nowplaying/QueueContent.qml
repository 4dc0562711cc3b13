pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The queue pane: the playing player's upcoming tracks around the current one (read when the
// pane shows and when the track or player changes), a private-queue note for a player that
// does not share it, or a loading line before the first answer.
Item {
    id: root
    property color accent: "white"
    readonly property int status: MusicManager.queue.status

    QueuePane {
        id: pane
        shown: root.visible
    }

    StatusMessage {
        anchors.fill: parent
        visible: root.status === QueueManager.Idle || root.status === QueueManager.Loading
        busy: true
        text: qsTr("Loading queue…")
    }

    // The player keeps its queue to itself.
    Column {
        objectName: "privateQueue"
        anchors.centerIn: parent
        width: parent.width
        visible: root.status === QueueManager.Unavailable
        spacing: 7
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22; height: 22; size: 22; weight: 1.6
            paths: Lucide.listMusic
            color: DS.textTertiary
        }
        HalynText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: pane.privateTitle
            pixelSize: 11.5
            font.weight: Font.Medium
            color: DS.textSecondary
        }
        HalynText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("It doesn't share upcoming tracks with other apps.")
            pixelSize: 9.5
            color: DS.textTertiary
        }
        Item {
            visible: pane.canOpenPlayer
            anchors.horizontalCenter: parent.horizontalCenter
            width: openLabel.implicitWidth + 24
            height: 27
            Rectangle {
                y: 3
                width: parent.width
                height: 24
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.09)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.1)
                HalynText {
                    id: openLabel
                    anchors.centerIn: parent
                    text: pane.openTitle
                    pixelSize: 10.5
                    font.weight: Font.DemiBold
                }
                MouseArea { anchors.fill: parent; onClicked: pane.openPlayer() }
            }
        }
    }

    // The list.
    Column {
        anchors.fill: parent
        visible: root.status === QueueManager.Loaded
        spacing: 3
        SectionLabel {
            width: parent.width
            title: pane.header
            count: list.count
        }
        ListView {
            id: list
            objectName: "queueList"
            width: parent.width
            height: parent.height - 19
            clip: true
            spacing: 1
            topMargin: 8
            bottomMargin: 8
            boundsBehavior: Flickable.StopAtBounds
            model: pane.rows
            delegate: QueueRow {
                required property var modelData
                width: list.width
                row: modelData
                isCurrent: MusicManager.queue.currentPosition === modelData.position
                isPlaying: MusicManager.isPlaying
                accent: root.accent
                onClicked: pane.play(modelData.position)
            }
            readonly property int current: MusicManager.queue.currentPosition
            function indexOfCurrent() {
                for (let i = 0; i < pane.rows.length; ++i) {
                    if (pane.rows[i].position === current)
                        return i
                }
                return -1
            }
            NumberAnimation {
                id: scroll
                target: list
                property: "contentY"
                duration: DS.tabSpring.duration
                easing: DS.tabSpring.easing
            }
            function centre(animated) {
                const i = indexOfCurrent()
                if (i < 0)
                    return
                const from = contentY
                forceLayout()
                positionViewAtIndex(i, ListView.Center)
                if (!animated || DS.reduceMotion)
                    return
                const to = contentY
                contentY = from
                scroll.stop()
                scroll.to = to
                scroll.start()
            }
            onCurrentChanged: if (current >= 0) centre(true)
            onCountChanged: {
                if (count > 0 && !shownOnce) {
                    shownOnce = true
                    centre(false)
                }
            }
            property bool shownOnce: false
        }
    }
    EdgeFade {
        y: list.y
        width: list.width
        height: list.height
        visible: root.status === QueueManager.Loaded
    }
}
