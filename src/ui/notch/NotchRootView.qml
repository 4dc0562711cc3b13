import QtQuick
import Halyn
import Halyn.Ui

// The whole notch panel: a transparent window-sized item with the notch body at its top
// centre. Closed, the body is the notch (with wings while there is something to show); open,
// it is the panel. Size, outline, shadows and content change together on one animation.
Item {
    id: root

    // This panel's own objects, handed over by the notch controller; features are used by type.
    required property var vm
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
    readonly property color accent: DS.panelAccent(vm.shownTab, MusicManager.hasActiveSession, MusicManager.albumAccentColor)
    // The wing the controller decided, so the drawn notch and the interactive rectangle agree.
    readonly property real closedWidth: vm.notchWidth + 2 * vm.closedWing
    readonly property real closedHeight: vm.notchHeight
    readonly property var look: NotchLooks.look(isOpen, vm.hasPhysicalNotch, closedWidth, vm.notchWidth,
                                                SettingsStore.externalNotchStyle, reduceTransparency)
    readonly property var openAnimation: reduceMotion ? DS.reducedOpen : DS.openSpring

    width: vm.panelSize.width
    height: vm.panelSize.height

    // The animated outline: size and radii move together on one animation.
    property real bodyWidth: isOpen ? vm.currentOpenSize.width : closedWidth
    property real bodyHeight: isOpen ? vm.currentOpenSize.height : closedHeight
    readonly property real openFillet: 11
    property real topFillet: isOpen ? openFillet : 6
    property real bottomRadius: isOpen ? 22 : 10
    property real shadowOpacity: look.shadowOpacity
    property real shadowRadius: look.shadowRadius
    property real shadowOffsetY: look.shadowOffsetY
    property real glowOpacity: look.glowOpacity
    property real glowRadius: look.glowRadius
    property color glowColor: accent
    Behavior on bodyWidth { NumberAnimation { id: widthMotion; duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on bodyHeight { NumberAnimation { id: heightMotion; duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on topFillet { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on bottomRadius { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on shadowOpacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on shadowRadius { NumberAnimation { id: shadowMotion; duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on shadowOffsetY { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on glowOpacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on glowRadius { NumberAnimation { id: glowMotion; duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
    Behavior on glowColor { ColorAnimation { duration: DS.Accent.crossfade.duration; easing: DS.Accent.crossfade.easing } }

    // While the outline animates, shadows are stretched from their resting blurs.
    readonly property bool outlineMoving: widthMotion.running || heightMotion.running || shadowMotion.running
                                          || glowMotion.running
    readonly property rect bodyRect: Qt.rect((width - bodyWidth) / 2, 0, bodyWidth, bodyHeight)
    // Room around the outline for the shadow and the glow.
    readonly property real shadowRoom: 72

    // The accent glow: the outline's blurred copy, with no body of its own.
    NotchShapeItem {
        objectName: "glow"
        x: root.bodyRect.x - root.shadowRoom
        y: -root.shadowRoom
        width: root.bodyWidth + 2 * root.shadowRoom
        height: root.bodyHeight + 2 * root.shadowRoom
        shapePadding: root.shadowRoom
        topFillet: root.topFillet
        bottomRadius: root.bottomRadius
        color: "transparent"
        shadowColor: Qt.rgba(root.glowColor.r, root.glowColor.g, root.glowColor.b, root.glowOpacity)
        shadowBlur: root.glowRadius
        moving: root.outlineMoving
        visible: root.glowOpacity > 0.001
    }

    // The body: fill, top-lit rim and drop shadow.
    NotchShapeItem {
        id: body
        objectName: "notchBody"
        x: root.bodyRect.x - root.shadowRoom
        y: -root.shadowRoom
        width: root.bodyWidth + 2 * root.shadowRoom
        height: root.bodyHeight + 2 * root.shadowRoom
        shapePadding: root.shadowRoom
        topFillet: root.topFillet
        bottomRadius: root.bottomRadius
        color: root.look.filled ? "black" : "transparent"
        strokeWidth: root.look.bodyVisible ? 1 : 0
        strokeTop: DS.Depth.rimTop
        strokeBottom: DS.Depth.rimBottom
        shadowColor: Qt.rgba(0, 0, 0, root.shadowOpacity)
        shadowBlur: root.shadowRadius
        shadowOffsetY: root.shadowOffsetY
        moving: root.outlineMoving
    }

    // The region the window shows without a compositor follows the animated outline.
    readonly property rect hintRect: look.showHint ? Qt.rect((width - 52) / 2, 1, 52, 7) : Qt.rect(0, 0, 0, 0)
    // One value for everything the drawn region depends on, so it is reported once per change.
    readonly property var outline: ({ body: bodyRect, top: topFillet, bottom: bottomRadius,
                                      filled: look.filled, hint: hintRect })
    function reportOutline() {
        if (host)
            host.setDrawnOutline(outline.body, outline.top, outline.bottom, outline.filled, outline.hint)
    }
    onOutlineChanged: reportOutline()
    // Closed with nothing left moving or fading: the window shrinks to the closed notch's strip
    // (the controller makes it whole again before an opening's first frame).
    readonly property bool closedAtRest: !isOpen && !outlineMoving && !expanded.active
    function reportClosedAtRest() {
        if (closedAtRest && host)
            host.closedAtRest()
    }
    onClosedAtRestChanged: reportClosedAtRest()
    Component.onCompleted: {
        reportOutline()
        reportClosedAtRest()
    }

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

    // A drag the shelf can take, anywhere over the open panel, goes onto the shelf, and holds
    // the panel open while it is over it. Beneath the content, so the shelf's own zone (with its
    // highlight) takes what lands on it.
    DropArea {
        objectName: "panelDrop"
        x: root.bodyRect.x
        width: root.bodyRect.width
        height: root.bodyRect.height
        enabled: root.isOpen
        onEntered: drag => {
            drag.accepted = ShelfManager.canTake(drag.formats)
            if (drag.accepted) {
                root.vm.dragHeld = true
                root.vm.tab = Tab.Shelf
            }
        }
        onExited: root.vm.dragHeld = false
        onDropped: drop => {
            root.vm.dragHeld = false
            const imageFormat = drop.formats.find(f => f.startsWith("image/")) || ""
            const taken = ShelfManager.takeDrop(drop.urls, drop.hasText ? drop.text : "", imageFormat,
                                                imageFormat ? drop.getDataAsArrayBuffer(imageFormat) : new ArrayBuffer(0),
                                                drop.formats.indexOf("text/x-moz-url") >= 0
                                                    ? drop.getDataAsArrayBuffer("text/x-moz-url") : new ArrayBuffer(0))
            if (taken)
                drop.acceptProposedAction()
            else
                drop.accepted = false
        }
    }

    // The content, over the body and clipped to it.
    Item {
        id: content
        objectName: "notchContent"
        x: root.bodyRect.x
        y: 0
        width: root.bodyRect.width
        height: root.bodyRect.height
        clip: true
        // Help texts stay inside the drawn body, clear of its fillets and rounded corners.
        HelpTextArea.topFillet: root.topFillet
        HelpTextArea.bottomRadius: root.bottomRadius

        // Open only, and not with reduced transparency: the accent bloom, kept inside the
        // body's straight sides. It is painted once at the open size, and the body's clip
        // uncovers it as the outline grows: painted at the animated size, it was painted anew
        // in every frame of the opening. Gone while closed.
        Loader {
            objectName: "bloom"
            x: root.topFillet
            width: root.vm.currentOpenSize.width - 2 * root.openFillet
            height: root.vm.currentOpenSize.height
            opacity: root.isOpen && !root.reduceTransparency ? 1 : 0
            active: opacity > 0
            Behavior on opacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
            sourceComponent: BloomView {}
            onLoaded: {
                item.accent = Qt.binding(() => root.accent)
                item.isPlaying = Qt.binding(() => root.vm.shownTab === Tab.NowPlaying && MusicManager.isPlaying)
                item.intensity = Qt.binding(() => SettingsStore.bloomIntensity)
            }
        }

        ClosedView {
            id: closedView
            objectName: "closedView"
            width: content.width
            height: root.closedHeight
            vm: root.vm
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
            // A loader is a focus scope: with the focus, the open module's own focused field
            // takes the keys once the window has them.
            focus: true
            active: root.isOpen || opacity > 0
            // Built across frames, so the opening animation does not stall while it loads.
            asynchronous: true
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.vm.currentOpenSize.width
            height: root.vm.currentOpenSize.height
            // Only faded: a scaled subtree is drawn anew in every frame on the software
            // renderer, its text glyph by glyph at each new scale.
            opacity: root.isOpen ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: root.openAnimation.duration; easing: root.openAnimation.easing } }
            source: root.isOpen || opacity > 0 ? root.expandedSource : ""
            onLoaded: {
                item.incubatesModules = true
                item.hoverBus = Qt.binding(() => root.hoverBus)
                item.vm = root.vm
            }
        }

        Loader {
            objectName: "sweep"
            x: root.topFillet
            width: parent.width - 2 * root.topFillet
            height: parent.height
            active: root.isOpen
            sourceComponent: AccentSweep {}
        }
    }
}
