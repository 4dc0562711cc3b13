pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// Shows the shown tab's module view. A tab asked for, whoever asks, has its module built beside
// the one on show, which stays until the new one is ready; the new one takes no input until
// then. Then the view model is told (so the header, the tab bar and the panel's size change in
// the same frame), the two swap with the fade-and-offset switch and the old one is destroyed. A
// later ask drops a module still being built, so at rest only one module exists. The leaving one
// keeps its place and size in the panel while it fades. A module whose view is not built yet
// shows the empty state with the module's glyph and name.
Item {
    id: router

    required property ExpandedPanel panel
    // Handed to the Now Playing module.
    property var artworkNamespace: null
    // The panel's hover bus, handed to the shown module alone.
    property var hoverBus: null
    // What the tab bar takes above the router while it shows.
    property real tabBarSpace: 0
    // The module on show (the view, or its empty state).
    readonly property QtObject module: current ? current.module : null
    property ModuleSlot current: null
    // The slot being built for the tab asked for since, not shown yet.
    property ModuleSlot incoming: null
    // Modules are incubated across frames rather than built in one go: the program's panel
    // incubates, so a switch never stalls its frames; a view test built alone waits for none.
    property bool incubates: false

    // The module of the tab asked for shows in its place, its motion ended.
    signal switched()
    // A module is being built for another tab, or the one shown is still entering.
    readonly property bool switching: incoming !== null || (current !== null && !current.settled)

    clip: false

    // Where the router lies in the panel (the tab bar above it comes and goes with the hub).
    property point panelOrigin: Qt.point(0, 0)

    Component {
        id: slotComponent
        ModuleSlot {
            // Once leaving, the place it had in the panel: the next tab's bar and height are
            // not its own.
            x: leaving ? kept.x - router.panelOrigin.x : 0
            y: leaving ? kept.y - router.panelOrigin.y : 0
            width: leaving ? kept.width : router.width
            height: leaving ? kept.height : shown ? router.height : router.heightFor(tab)
            hoverBus: shown && !leaving ? router.hoverBus : null
        }
    }

    // Only the panel's own objects; a module view takes the features it shows by type.
    function properties(tab) {
        const map = {}
        const names = Array.from(panel.moduleArguments(tab))
        if (names.indexOf("vm") >= 0)
            map.vm = panel.vm
        if (names.indexOf("artworkNamespace") >= 0)
            map.artworkNamespace = artworkNamespace
        if (names.indexOf("accent") >= 0)
            map.accent = DS.Accent[panel.moduleAccent(tab)]
        return map
    }

    function show(animated) {
        if (!ready)
            return
        const tab = panel.askedTab
        if (incoming) {
            if (incoming.tab === tab)
                return
            // Asked for another tab before it was ready: it is never shown.
            const dropped = incoming
            incoming = null
            dropped.gone.connect(router.moduleGone)
            dropped.finish()
        }
        if (current && current.tab === tab)
            return
        const slot = slotComponent.createObject(router, { tab: tab })
        incoming = slot
        slot.ready.connect(() => router.swap(slot, animated))
        const url = panel.moduleUrl(tab)
        slot.load(url, String(url) === "" ? {} : properties(tab), incubates)
    }

    function swap(slot, animated) {
        if (slot !== incoming)
            return
        incoming = null
        // Kept before the view model is told: telling it brings the next tab's bar and height.
        if (current)
            current.kept = Qt.rect(panelOrigin.x + current.x, panelOrigin.y + current.y, current.width, current.height)
        if (panel.vm)
            panel.vm.moduleShown(slot.tab, slot)
        if (current) {
            current.gone.connect(router.moduleGone)
            current.leave(animated)
        }
        current = slot
        slot.entered.connect(router.switched)
        slot.enter(animated)
    }

    // The router's height once `tab` shows: a module being built is laid out at it, so its
    // entering moves nothing (the shown module's tab bar and extra height are not its own).
    function heightFor(tab) {
        return height + (panel.showsTabBar ? tabBarSpace : 0) - (panel.showsTabBarFor(tab) ? tabBarSpace : 0)
               - (panel.vm ? panel.vm.moduleExtraHeight : 0)
    }

    // What the replaced module held is given back once it is gone.
    function moduleGone() {
        if (panel.vm)
            panel.vm.moduleViewLeft()
    }

    readonly property int tab: panel.askedTab
    onTabChanged: show(current !== null)
    // Nothing is built before the panel's view model arrives, so opening on a tab does not
    // first build the dashboard.
    readonly property bool ready: panel.vm !== null
    onReadyChanged: show(false)

    Component.onCompleted: show(false)
}
