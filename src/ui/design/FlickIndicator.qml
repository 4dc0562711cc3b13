import QtQuick

// A thin bar at the right edge of `flickable` for the part of its content in view: shown while
// the content moves (or while `active` says so), fading out a moment after. Its own parent is
// the flickable, so declare it anywhere beside one. Plain Qt Quick, so a view that scrolls does
// not load Qt Quick Controls for it. Content that fills the flickable's width leaves `gutter`
// free at its right (`width: scroller.width - indicator.gutter`), so the bar never lies over it.
Item {
    id: indicator
    required property Flickable flickable
    property bool active: indicator.flickable.movingVertically
    // The part in view and where it starts, both as fractions of the content.
    readonly property real size: indicator.flickable.visibleArea.heightRatio
    readonly property real position: indicator.flickable.visibleArea.yPosition
    readonly property real padding: 2
    // The bar's own column while there is more than fits, else nothing.
    readonly property real gutter: indicator.size < 1 ? indicator.width : 0

    parent: indicator.flickable
    anchors.right: parent.right
    anchors.top: parent.top
    anchors.bottom: parent.bottom
    width: bar.width + 2 * indicator.padding
    z: 1

    Rectangle {
        id: bar
        objectName: "bar"
        // An overshoot shortens the bar instead of pushing it out of the track.
        readonly property real from: Math.max(0, indicator.position)
        readonly property real to: Math.min(1, indicator.position + indicator.size)
        readonly property real track: indicator.height - 2 * indicator.padding
        x: indicator.padding
        y: indicator.padding + from * track
        width: 2
        height: Math.max(0, to - from) * track
        color: "#bdbdbd"
        visible: indicator.size < 1
        opacity: 0

        states: State {
            name: "active"
            when: indicator.active
            PropertyChanges { bar.opacity: 0.75 }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: bar; property: "opacity"; duration: 200; to: 0 }
            }
        }
    }
}
