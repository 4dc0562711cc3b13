import QtQuick
import Halyn
import Halyn.Ui

// What the closed notch shows: a left wing, the notch's own width kept empty, and a right
// wing, filled by the current live activity or else the playing music. A tap runs the
// activity's action or opens the panel; a file drag opens the Shelf and a drop shelves it.
Item {
    id: view

    required property var vm
    property var controller: null
    property bool reduceMotion: false

    readonly property var current: LiveActivityCoordinator.hasCurrent ? LiveActivityCoordinator.current : null
    readonly property int wing: NotchLooks.wing(LiveActivityCoordinator.hasCurrent, SettingsStore.showMusicInNotch,
                                                   MusicManager.hasActiveSession)
    readonly property bool barsStill: reduceMotion || PowerMonitor.shouldReduceAnimations
    property bool dropTargeted: false

    Row {
        anchors.centerIn: parent
        height: view.vm.notchHeight

        Item {
            id: leftWing
            objectName: "leftWing"
            width: Math.max(0, (view.width - view.vm.notchWidth) / 2)
            height: parent.height

            Loader {
                id: leadingLoader
                objectName: "leadingActivity"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                active: view.wing === Wing.Activity && view.current !== null && String(view.current.leadingSource) !== ""
                source: active ? view.current.leadingSource : ""
                onLoaded: if (view.current) view.setProps(item, view.current.leadingProperties)
            }
            ArtworkView {
                objectName: "artwork"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 21
                height: 21
                visible: view.wing === Wing.Music
                image: MusicManager.artwork
                cornerRadius: 5
                placeholderIconSize: 9
            }
        }
        Item {
            width: view.vm.notchWidth
            height: parent.height
        }
        Item {
            id: rightWing
            objectName: "rightWing"
            width: leftWing.width
            height: parent.height

            Loader {
                id: trailingLoader
                objectName: "trailingActivity"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                active: view.wing === Wing.Activity && view.current !== null && String(view.current.trailingSource) !== ""
                source: active ? view.current.trailingSource : ""
                onLoaded: if (view.current) view.setProps(item, view.current.trailingProperties)
            }
            VisualizerBars {
                objectName: "visualizer"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: view.wing === Wing.Music
                isPlaying: MusicManager.isPlaying
                barCount: 4
                maxHeight: 14
                tint: MusicManager.albumAccentColor
                reduceMotion: view.barsStill
            }
        }
    }

    // A notice posted again under its id keeps its views loaded; they take its new values.
    onCurrentChanged: {
        if (!current)
            return
        if (leadingLoader.item && String(leadingLoader.source) === String(current.leadingSource))
            setProps(leadingLoader.item, current.leadingProperties)
        if (trailingLoader.item && String(trailingLoader.source) === String(current.trailingSource))
            setProps(trailingLoader.item, current.trailingProperties)
    }

    function setProps(item, props) {
        if (!item || !props)
            return
        for (const key in props)
            item[key] = props[key]
    }

    TapHandler {
        onTapped: if (view.controller) view.controller.tapClosed()
    }

    DropArea {
        anchors.fill: parent
        onEntered: drag => {
            const accepted = view.controller ? view.controller.dragEnteredClosed(drag.formats) : false
            drag.accepted = accepted
            view.dropTargeted = accepted
            // The panel this drag opens stays open for it.
            if (accepted)
                view.vm.dragHeld = true
        }
        onExited: {
            view.dropTargeted = false
            view.vm.dragHeld = false
        }
        onDropped: drop => {
            view.dropTargeted = false
            view.vm.dragHeld = false
            let format = ""
            for (const f of drop.formats) {
                if (f.startsWith("image/")) { format = f; break }
            }
            const bytes = format !== "" ? drop.getDataAsArrayBuffer(format) : new ArrayBuffer(0)
            const link = drop.formats.indexOf("text/x-moz-url") >= 0 ? drop.getDataAsArrayBuffer("text/x-moz-url")
                                                                     : new ArrayBuffer(0)
            const taken = view.controller
                ? view.controller.dropOnClosed(drop.urls, drop.hasText ? drop.text : "", format, bytes, link)
                : false
            drop.accepted = taken
        }
    }
}
