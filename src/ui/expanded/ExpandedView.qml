import QtQuick
import Halyn
import Halyn.Ui

// Everything the open panel shows: the header, a meeting banner while a meeting is current,
// the module with its tab bar, the hub rail, the rail tooltip and the capture menu.
Item {
    id: view

    // This panel's own objects, handed over by the root view; features are used by type.
    property var vm: null
    property var artworkNamespace: null
    // The panel's hover bus (HoverRegion): a module being built gets it only as it enters.
    property var hoverBus: null
    // Modules are built across frames (the root view sets this, so neither the opening nor a
    // tab switch stalls on a module; the one on show stays until the next is ready).
    property bool incubatesModules: false

    readonly property ExpandedPanel panel: panelState
    readonly property color accent: DS.panelAccent(panelState.tab, MusicManager.hasActiveSession,
                                                   MusicManager.albumAccentColor)
    readonly property bool meetingShown: MeetingManager.hasCurrent

    width: 660
    height: vm ? vm.currentOpenSize.height : 308

    ExpandedPanel {
        id: panelState
        vm: view.vm
    }

    // While a dragged window is being snapped the panel shows only the snap zones.
    Loader {
        id: snapZones
        objectName: "snapZones"
        anchors.fill: parent
        visible: view.vm ? view.vm.snapMode : false
        active: visible
        function load() { if (active) setSource(panelState.snapZonesUrl, { vm: view.vm }) }
        onActiveChanged: load()
        Component.onCompleted: load()
    }

    Item {
        id: body
        objectName: "panelBody"
        anchors.fill: parent
        visible: !snapZones.visible

        Column {
            id: stack
            x: 19
            width: parent.width - 38
            height: parent.height - 12
            spacing: 6

            Item {
                id: header
                objectName: "header"
                width: parent.width
                height: panelState.headerHeight

                Row {
                    id: title
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        paths: Tabs.glyph(panelState.tab)
                        size: 14
                        weight: 1.9
                        color: DS.textPrimary
                    }
                    HalynText {
                        objectName: "moduleTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tabs.label(panelState.tab)
                        pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    ProfilePill {
                        objectName: "profilePill"
                        visible: panelState.showsProfilePill
                        anchors.verticalCenter: parent.verticalCenter
                        profile: panelState.dashboardProfile
                        onClicked: panelState.cycleProfile()
                    }
                }

                Row {
                    id: trailing
                    objectName: "trailingControls"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3

                    Row {
                        objectName: "batteryLevel"
                        visible: panelState.showsBattery
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        rightPadding: 2
                        LucideIcon {
                            visible: panelState.showsPlug
                            anchors.verticalCenter: parent.verticalCenter
                            width: 9
                            height: 9
                            paths: Lucide.plug
                            size: 9
                            weight: 1.9
                            color: DS.batteryGreen
                        }
                        HalynText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: panelState.batteryText
                            pixelSize: 11
                            font.weight: Font.DemiBold
                            color: DS.textSecondary
                        }
                    }
                    ControlButton {
                        objectName: "updateButton"
                        visible: panelState.showsUpdate
                        anchors.verticalCenter: parent.verticalCenter
                        paths: Lucide.download
                        isOn: false
                        size: 13
                        onClicked: panelState.showSettings()
                        HelpText { shown: parent.hovering; text: qsTr("Update available") }
                    }
                    CaptureMenuButton {
                        objectName: "captureButton"
                        anchors.verticalCenter: parent.verticalCenter
                        panel: panelState
                    }
                    ControlButton {
                        objectName: "keepAwakeButton"
                        anchors.verticalCenter: parent.verticalCenter
                        paths: Lucide.cup
                        isOn: panelState.keepAwake
                        size: 13
                        onClicked: panelState.toggleKeepAwake()
                        HelpText { objectName: "keepAwakeHelp"; shown: parent.hovering; text: panelState.keepAwakeHelp }
                    }
                    ControlButton {
                        objectName: "settingsButton"
                        anchors.verticalCenter: parent.verticalCenter
                        paths: Lucide.gear
                        isOn: panelState.settingsOn
                        size: 13
                        onClicked: panelState.showSettings()
                        HelpText { objectName: "settingsHelp"; shown: parent.hovering; text: qsTr("Settings") }
                    }
                }
            }

            // The meeting banner's place; the panel grows by its row.
            Loader {
                id: banner
                objectName: "meetingBanner"
                width: parent.width
                height: 44
                visible: view.meetingShown
                active: view.meetingShown
                source: panelState.meetingBannerUrl
                onLoaded: {
                    item.meeting = Qt.binding(() => MeetingManager.current)
                    item.join.connect(panelState.joinMeeting)
                }
            }
            Binding {
                target: view.vm
                when: view.vm !== null
                property: "bannerHeight"
                value: banner.visible ? banner.height + stack.spacing : 0
            }

            Row {
                id: moduleRow
                width: parent.width
                height: stack.height - header.height - stack.spacing
                        - (banner.visible ? banner.height + stack.spacing : 0)
                spacing: 11

                Column {
                    id: content
                    width: moduleRow.width - dock.width - moduleRow.spacing
                    height: parent.height
                    spacing: 8

                    InnerTabBar {
                        id: tabBar
                        objectName: "tabBar"
                        visible: panelState.showsTabBar
                        width: parent.width
                        panel: panelState
                        accent: view.accent
                    }

                    ModuleRouter {
                        id: router
                        objectName: "moduleRouter"
                        width: parent.width
                        height: parent.height - (tabBar.visible ? tabBar.height + content.spacing : 0)
                        panel: panelState
                        artworkNamespace: view.artworkNamespace
                        hoverBus: view.hoverBus
                        tabBarSpace: tabBar.height + content.spacing
                        panelOrigin: Qt.point(stack.x + moduleRow.x + content.x + router.x,
                                              stack.y + moduleRow.y + content.y + router.y)
                        incubates: view.incubatesModules
                    }
                }

                SideDock {
                    id: dock
                    objectName: "sideDock"
                    height: parent.height
                    panel: panelState
                    accent: view.accent
                }
            }
        }

        // The rail tooltip: the hovered hub's name, 8 pixels left of its button, slid up or down
        // beside it off any control of the module shown (the dashboard's Customize beside Home).
        // While the modules switch it waits, then it is placed against the module that came.
        Item {
            id: tooltip
            objectName: "railTooltip"
            readonly property Item button: dock.hoveredButton
            // The button in the body's coordinates (dock in moduleRow in stack in body): the
            // tooltip is placed again whenever it, or the label's size, changes.
            readonly property rect buttonRect: button
                ? Qt.rect(stack.x + moduleRow.x + dock.x + dock.hoveredRect.x,
                          stack.y + moduleRow.y + dock.y + dock.hoveredRect.y,
                          dock.hoveredRect.width, dock.hoveredRect.height)
                : Qt.rect(0, 0, 0, 0)
            readonly property bool due: button !== null && !router.switching
            // Placed once these have changed, never from a binding or in their handlers: placing
            // lays out what waits first, which moves what they are bound to. It shows once placed.
            property point at: Qt.point(0, 0)
            property bool placed: false
            function place() {
                if (!due || buttonRect.width <= 0)
                    return
                at = panelState.railTooltipAt(button, label.width, label.height, body)
                placed = true
            }
            onDueChanged: {
                placed = false
                panelState.placeRailTooltipLater()
            }
            onButtonChanged: {
                placed = false
                panelState.placeRailTooltipLater()
            }
            onButtonRectChanged: panelState.placeRailTooltipLater()
            onWidthChanged: panelState.placeRailTooltipLater()
            onHeightChanged: panelState.placeRailTooltipLater()
            Connections {
                target: panelState
                function onRailTooltipToPlace() { tooltip.place() }
            }
            visible: due && placed
            x: at.x
            y: at.y
            width: label.width
            height: label.height
            enabled: false

            SoftShadow {
                anchors.fill: label
                anchors.margins: -padding
                radius: label.radius
                blur: 2.5
                offsetY: 1
                color: Qt.rgba(0, 0, 0, 0.45)
            }

            Rectangle {
                id: label
                width: labelText.implicitWidth + 14
                height: labelText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.90)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.09)

                HalynText {
                    id: labelText
                    anchors.centerIn: parent
                    text: dock.hoveredLabel
                    pixelSize: 10.5
                    font.weight: Font.Medium
                }
            }
        }

        CaptureMenuOverlay {
            id: captureOverlay
            objectName: "captureOverlay"
            anchors.fill: parent
            z: 50
            panel: panelState
            visible: opacity > 0
            opacity: panelState.captureMenuOpen ? 1 : 0
            Behavior on opacity {
                enabled: panelState.captureMenuAnimated
                NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing }
            }
        }
    }
}
