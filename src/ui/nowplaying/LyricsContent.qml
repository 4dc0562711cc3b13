pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The lyrics pane: synced lines that follow playback (the sung line large and bright, kept in
// the middle; a tap seeks to a line), plain lines to scroll, or a status line while they load or
// when there are none.
Item {
    id: root
    property color accent: "white"
    readonly property int status: MusicManager.lyrics.status

    SyncedLyrics {
        id: follower
    }

    StatusMessage {
        anchors.fill: parent
        visible: root.status === LyricsManager.Idle || root.status === LyricsManager.Loading
                 || root.status === LyricsManager.Unavailable
        busy: root.status !== LyricsManager.Unavailable
        text: busy ? qsTr("Loading lyrics…") : qsTr("No lyrics found")
        icon: Lucide.lyrics
    }

    // Synced lines.
    ListView {
        id: synced
        objectName: "syncedLyrics"
        anchors.fill: parent
        visible: root.status === LyricsManager.Synced
        clip: true
        spacing: 10
        topMargin: 52
        bottomMargin: 52
        boundsBehavior: Flickable.StopAtBounds
        model: visible ? follower.rows : []
        delegate: Item {
            id: line
            required property var modelData
            required property int index
            readonly property bool active: index === follower.active
            width: synced.width
            height: text.implicitHeight
            HalynText {
                id: text
                x: 2
                width: parent.width - 4
                text: line.modelData.text
                wrapMode: Text.WordWrap
                pixelSize: line.active ? 15 : 13
                font.weight: line.active ? Font.Bold : Font.Medium
                color: line.active ? DS.textPrimary : DS.textTertiary
                Behavior on pixelSize { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: follower.seekTo(line.index)
            }
        }

        NumberAnimation {
            id: scroll
            target: synced
            property: "contentY"
            duration: DS.tabSpring.duration
            easing: DS.tabSpring.easing
        }
        function centre(animated) {
            if (follower.active < 0)
                return
            const from = contentY
            forceLayout()
            positionViewAtIndex(follower.active, ListView.Center)
            if (!animated || DS.reduceMotion)
                return
            const to = contentY
            contentY = from
            scroll.stop()
            scroll.to = to
            scroll.start()
        }
    }
    EdgeFade {
        anchors.fill: synced
        visible: synced.visible
    }
    // Four times a second while synced lines show.
    FrameTimeline {
        interval: 0.25
        paused: !synced.visible
        onTimeChanged: {
            if (follower.sync())
                synced.centre(true)
        }
    }
    Component.onCompleted: {
        if (follower.sync())
            synced.centre(false)
    }
    Connections {
        target: follower
        function onRowsChanged() {
            if (follower.sync())
                synced.centre(false)
        }
    }

    // Plain lines.
    ListView {
        id: plain
        objectName: "plainLyrics"
        anchors.fill: parent
        visible: root.status === LyricsManager.Plain
        clip: true
        spacing: 8
        topMargin: 6
        bottomMargin: 6
        boundsBehavior: Flickable.StopAtBounds
        model: visible ? follower.rows : []
        delegate: HalynText {
            required property var modelData
            x: 2
            width: plain.width - 4
            text: modelData.text
            wrapMode: Text.WordWrap
            pixelSize: 13
            font.weight: Font.Medium
            color: DS.textSecondary
        }
    }
}
