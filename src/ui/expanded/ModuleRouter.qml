pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// Shows the current tab's module view. Only that one module exists; a tab change, whoever
// makes it, replaces it with the fade-and-offset switch. A module whose view is not built yet
// shows the empty state with the module's glyph and name.
Item {
    id: router

    required property ExpandedPanel panel
    // Handed to the Now Playing module.
    property var artworkNamespace: null
    // The module on show (the view, or its empty state).
    readonly property QtObject module: current ? current.module : null
    property ModuleSlot current: null
    // The first module is incubated across frames rather than built in one go.
    property bool incubatesFirst: false

    clip: false

    Component {
        id: slotComponent
        ModuleSlot {
            width: router.width
            height: router.height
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
        const tab = panel.tab
        if (current && current.tab === tab)
            return
        const first = current === null
        if (current) {
            current.gone.connect(router.moduleGone)
            current.leave(animated)
        }
        current = slotComponent.createObject(router, { tab: tab })
        const url = panel.moduleUrl(tab)
        current.load(url, String(url) === "" ? {} : properties(tab), first && incubatesFirst)
        current.entered.connect(router.switched)
        current.enter(animated)
    }

    // The module of the tab asked for shows in its place, its motion ended.
    signal switched()

    // What the replaced module held is given back once it is gone.
    function moduleGone() {
        if (panel.vm)
            panel.vm.moduleViewLeft()
    }

    readonly property int tab: panel.tab
    onTabChanged: show(current !== null)
    // Nothing is built before the panel's view model arrives, so opening on a tab does not
    // first build the dashboard.
    readonly property bool ready: panel.vm !== null
    onReadyChanged: show(false)

    Component.onCompleted: show(false)
}
