import QtQuick
import Halyn
import Halyn.Ui

// The whole notch panel: a transparent window-sized item with the notch body at its top
// centre. Closed, the body is the notch (with wings while there is something to show); open,
// it is the panel. Size, outline, shadows and content change together on one animation.
Item {
    id: root

    // Handed over by the notch controller.
    required property var vm
    required property var settings
    required property var music
    required property var activities
    property var clipboard: null
    property var shelf: null
    property var power: null
    property var capture: null
    property var updater: null
    property var timer: null
    property var meetingManager: null
    property var deviceBattery: null
    property var agents: null
    property var hoverBus: null
    // The closed notch's tap and drop actions, and the window that reports the drawn outline.
    property var controller: null
    property var host: null
    // The open panel's view; empty leaves the open body bare.
    property url expandedSource: ""
    // The desktop offers no reduce-transparency setting.
    property bool reduceTransparency: false

    readonly property bool isOpen: vm.isOpen
    readonly property bool reduceMotion: DS.reduceMotion
    readonly property color accent: DS.panelAccent(vm.tab, music.hasActiveSession, music.albumAccentColor)
    readonly property real wing: activities.hasCurrent ? activities.current.wingWidth
                                 : (settings.showMusicInNotch && music.hasActiveSession ? 42 : 0)
    readonly property real closedWidth: vm.notchWidth + 2 * wing
    readonly property real closedHeight: vm.notchHeight
    readonly property var look: NotchLooks.look(isOpen, vm.hasPhysicalNotch, closedWidth, vm.notchWidth,
                                                settings.externalNotchStyle, reduceTransparency)
    readonly property var openAnimation: reduceMotion ? DS.reducedOpen : DS.openSpring

    width: 780
    height: 418

    NotchBody {
        id: body
        objectName: "notchBody"
        anchors.fill: parent

        bodyWidth: root.isOpen ? root.vm.currentOpenSize.width : root.closedWidth
        bodyHeight: root.isOpen ? root.vm.currentOpenSize.height : root.closedHeight
        topFillet: root.isOpen ? 11 : 6
        bottomRadius: root.isOpen ? 22 : 10
        fillColor: root.look.filled ? "black" : "transparent"
        rimVisible: root.look.bodyVisible
        rimTop: DS.Depth.rimTop
        rimBottom: DS.Depth.rimBottom
        shadowOpacity: root.look.shadowOpacity
        shadowRadius: root.look.shadowRadius
        shadowOffsetY: root.look.shadowOffsetY
        glowColor: root.accent
        glowOpacity: root.look.glowOpacity
        glowRadius: root.look.glowRadius

        Behavior on bodyWidth { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on bodyHeight { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on topFillet { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on bottomRadius { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on shadowOpacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on shadowRadius { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on shadowOffsetY { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on glowOpacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        Behavior on glowColor { ColorAnimation { duration: DS.Accent.crossfade.duration; easing: DS.Accent.crossfade.easing } }
    }

    // The region the window shows without a compositor follows the animated outline.
    readonly property rect hintRect: look.showHint ? Qt.rect((width - 52) / 2, 1, 52, 7) : Qt.rect(0, 0, 0, 0)
    function reportOutline() {
        if (host)
            host.setDrawnOutline(body.bodyRect, body.topFillet, body.bottomRadius, root.look.filled, hintRect)
    }
    Connections {
        target: body
        function onChanged() { root.reportOutline() }
    }
    onHintRectChanged: reportOutline()
    Component.onCompleted: reportOutline()

    // Hint pill of an idle external screen.
    Rectangle {
        id: hintPill
        objectName: "hintPill"
        x: root.hintRect.x === 0 ? (root.width - 52) / 2 : root.hintRect.x
        y: 1
        width: 52
        height: 7
        radius: 3.5
        color: Qt.rgba(0, 0, 0, 0.62)
        border.color: Qt.rgba(1, 1, 1, 0.18)
        border.width: 0.5
        opacity: root.look.showHint ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    }

    // The content, over the body and clipped to it.
    Item {
        id: content
        objectName: "notchContent"
        x: body.bodyRect.x
        y: 0
        width: body.bodyRect.width
        height: body.bodyRect.height
        clip: true

        ClosedView {
            id: closedView
            objectName: "closedView"
            width: content.width
            height: root.closedHeight
            vm: root.vm
            music: root.music
            shelf: root.shelf
            settings: root.settings
            activities: root.activities
            power: root.power
            controller: root.controller
            reduceMotion: root.reduceMotion
            opacity: root.isOpen ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
        }

        // The open panel's content; its view belongs to the expanded panel.
        Loader {
            id: expanded
            objectName: "expandedSlot"
            active: root.isOpen || opacity > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.vm.currentOpenSize.width
            height: root.vm.currentOpenSize.height
            transformOrigin: Item.Top
            opacity: root.isOpen ? 1 : 0
            scale: root.isOpen ? 1 : 0.97
            Behavior on opacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
            Behavior on scale { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
            source: root.isOpen || opacity > 0 ? root.expandedSource : ""
            onLoaded: {
                item.vm = root.vm
                item.settings = root.settings
                item.music = root.music
                item.power = root.power
                item.capture = root.capture
                item.updater = root.updater
                item.meetings = root.meetingManager
            }
        }
    }
}
