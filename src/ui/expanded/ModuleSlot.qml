import QtQuick
import Halyn

// Holds one module view while its tab is shown. Its module may be incubated across frames
// while the slot is not shown yet, taking no pointer, key or hover input (under the module on
// show, it would take its clicks); once ready, it fades in rising from 5 pixels below its place
// and, when replaced, fades out sinking 5 pixels, then destroys itself and its module. The rise
// and the sink move the drawing only: the slot's own geometry is its host's to set.
Item {
    id: slot

    property int tab: -1
    readonly property QtObject module: loader.item
    readonly property int duration: DS.moduleSwitch.duration
    // Set as it enters; the router hands the hover bus only then (HoverRegion takes the nearest).
    property bool shown: false
    property var hoverBus: null
    // Set as it starts to leave: from then on it takes no input and its host keeps it at `kept`
    // (the place the host gave it then, in the host's terms).
    property bool leaving: false
    property rect kept
    // How far below its place it is drawn.
    property real sink: 5

    opacity: 0
    enabled: shown && !leaving
    transform: Translate { y: slot.sink }

    function enter(animated) {
        shown = true
        loader.focus = true
        if (animated && !DS.reduceMotion) {
            entering.start()
        } else {
            opacity = 1
            sink = 0
            entered()
        }
    }

    // The slot shows in its place (at the end of the entering motion).
    signal entered()

    // The slot and its module are going (at the end of the leaving fade).
    signal gone()

    function leave(animated) {
        leaving = true
        entering.stop()
        if (animated && !DS.reduceMotion)
            fadingOut.start()
        else
            finish()
    }

    function finish() {
        gone()
        slot.destroy()
    }

    // The module is built (or failed to be): the slot may show.
    signal ready()
    property bool built: false

    function load(url, properties, incubated) {
        loader.asynchronous = incubated === true
        if (url.toString() !== "")
            loader.setSource(url, properties)
        else
            loader.setSource(Qt.resolvedUrl("ModuleEmptyState.qml"), { tab: tab })
        loaded()
    }

    function loaded() {
        if (built || loader.status === Loader.Loading)
            return
        built = true
        ready()
    }

    // A loader is a focus scope: with the focus, the module's focused item (the Launcher's
    // search field) takes the keys. The entering slot takes it from the leaving one (an item
    // made with the focus loses it to the scope's holder), so it is given on entering.
    Loader {
        id: loader
        anchors.fill: parent
        onStatusChanged: slot.loaded()
    }

    ParallelAnimation {
        id: entering
        onFinished: slot.entered()
        NumberAnimation { target: slot; property: "opacity"; to: 1; duration: slot.duration; easing: DS.moduleSwitch.easing }
        NumberAnimation { target: slot; property: "sink"; to: 0; duration: slot.duration; easing: DS.moduleSwitch.easing }
    }

    SequentialAnimation {
        id: fadingOut
        ParallelAnimation {
            NumberAnimation { target: slot; property: "opacity"; to: 0; duration: slot.duration; easing: DS.moduleSwitch.easing }
            NumberAnimation { target: slot; property: "sink"; to: 5; duration: slot.duration; easing: DS.moduleSwitch.easing }
        }
        ScriptAction { script: slot.finish() }
    }
}
