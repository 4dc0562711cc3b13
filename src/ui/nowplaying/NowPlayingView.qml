import QtQuick
import Halyn

// The Now Playing module of the Media hub. Exactly one of four panes exists: idle (nothing
// playing: the players one can start), the player (artwork, title, progress, transport), the
// lyrics or the queue (each under a compact header). Which one is decided by NowPlayingPanel
// from the model's session and the panel's two pane flags, so a pane survives the view.
Item {
    id: root
    objectName: "nowPlayingView"

    required property NotchViewModel vm
    // The closed notch's artwork and this one are the same picture; kept for the route.
    property var artworkNamespace: null

    NowPlayingPanel {
        id: nowPlaying
        vm: root.vm
        onPaneChanged: root.show(true)
    }

    Loader {
        id: paneLoader
        anchors.fill: parent
        NumberAnimation {
            id: fadeIn
            target: paneLoader.item
            property: "opacity"
            from: 0
            to: 1
            duration: DS.openSpring.duration
            easing: DS.openSpring.easing
        }
    }

    // The first pane is simply there; later switches fade in with the open spring.
    function show(animated) {
        const names = ["NowPlayingIdlePane.qml", "NowPlayingPlayerPane.qml", "NowPlayingLyricsPane.qml",
                       "NowPlayingQueuePane.qml"]
        fadeIn.stop()
        paneLoader.setSource(Qt.resolvedUrl(names[nowPlaying.pane]), { panel: nowPlaying })
        if (animated && !DS.reduceMotion && paneLoader.item) {
            paneLoader.item.opacity = 0
            fadeIn.start()
        }
    }
    Component.onCompleted: show(false)
}
