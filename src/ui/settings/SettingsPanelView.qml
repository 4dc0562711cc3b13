pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Settings module: the list of categories under the update card with the version line and
// "Quit Halyn" below, or one category's page behind a back header. Every row writes its setting
// at once. Made anew each time the tab shows, so it opens on the list unless a page was asked for.
Item {
    id: root
    objectName: "settingsPanel"

    property NotchViewModel vm: null

    SettingsPanel {
        id: panel
        vm: root.vm
    }
    readonly property SettingsPanel model: panel
    readonly property color purple: Qt.rgba(180 / 255, 130 / 255, 235 / 255, 1)

    Component.onCompleted: panel.appear()
    onVisibleChanged: {
        if (visible)
            panel.appear()
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        anchors.bottomMargin: footer.visible ? 8 : 0
        clip: true
        contentWidth: width
        contentHeight: panel.onList ? listPage.implicitHeight : detailPage.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: listPage
            objectName: "listPage"
            width: scroller.width
            spacing: 6
            opacity: panel.onList ? 1 : 0
            x: panel.onList ? 0 : -24
            visible: opacity > 0
            enabled: panel.onList
            Behavior on opacity { NumberAnimation { duration: DS.tabSpring.duration; easing: DS.tabSpring.easing } }
            Behavior on x { NumberAnimation { duration: DS.tabSpring.duration; easing: DS.tabSpring.easing } }

            UpdateCard {
                objectName: "updateCard"
                width: listPage.width
            }
            Repeater {
                model: panel.categories
                CategoryRow {
                    required property var modelData
                    objectName: "category-" + modelData.rawValue
                    width: listPage.width
                    title: modelData.title
                    subtitle: modelData.subtitle
                    icon: modelData.icon
                    tone: modelData.tone
                    chevron: panel.chevronRight
                    onClicked: panel.open(modelData.category)
                }
            }
        }

        Column {
            id: detailPage
            objectName: "detailPage"
            width: scroller.width
            spacing: 7
            opacity: panel.onList ? 0 : 1
            x: panel.onList ? 24 : 0
            visible: opacity > 0
            enabled: !panel.onList
            Behavior on opacity { NumberAnimation { duration: DS.tabSpring.duration; easing: DS.tabSpring.easing } }
            Behavior on x { NumberAnimation { duration: DS.tabSpring.duration; easing: DS.tabSpring.easing } }

            Item {
                id: header
                objectName: "backHeader"
                width: headerRow.width + 1
                height: 22
                Row {
                    id: headerRow
                    x: 1
                    spacing: 7
                    Item {
                        width: 22
                        height: 22
                        RoundedSurface {
                            anchors.fill: parent
                            radius: 11
                            color: Qt.rgba(1, 1, 1, 0.06)
                            rimColor: DS.Depth.l1Rim
                            rimBottomColor: "transparent"
                            rimWidth: 1
                        }
                        LucideIcon {
                            anchors.centerIn: parent
                            width: 12
                            height: 12
                            paths: panel.chevronLeft
                            size: 12
                            weight: 2.4
                            color: DS.textSecondary
                        }
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: panel.title
                        pixelSize: 12.5
                        font.weight: Font.DemiBold
                        color: DS.textPrimary
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.back()
                }
            }
            // Made only while its page shows.
            Repeater {
                model: !panel.onList && panel.category === SettingsCategory.General ? 1 : 0
                Column {
                    objectName: "rows-general"
                    width: detailPage.width
                    spacing: 6
                    SettingsSwitchRow {
                        objectName: "launchRow"
                        width: parent.width
                        title: qsTr("Launch at Login")
                        subtitle: qsTr("Start Halyn when you log in")
                        on: panel.launchAtLogin
                        // The entry is written off the main thread: the switch moves once it is on disk.
                        hostOnly: true
                        onToggled: (on) => panel.setLaunchAtLogin(on)
                    }
                    SettingsRow {
                        objectName: "openOnRow"
                        width: parent.width
                        title: qsTr("Open on")
                        subtitle: qsTr("When the panel expands")
                        HalynSeg {
                            objectName: "seg"
                            options: [qsTr("Hover"), qsTr("Click")]
                            values: [true, false]
                            selection: SettingsStore.openOnHover
                            size: 10
                            onSelected: (value) => SettingsStore.openOnHover = value
                        }
                    }
                    SettingsSwitchRow {
                        objectName: "keepAwakeRow"
                        width: parent.width
                        title: qsTr("Keep Computer Awake")
                        // On only while held; the note says why not.
                        subtitle: PowerMonitor.keepAwakeNote || qsTr("Prevent the display from sleeping")
                        on: PowerMonitor.keepAwakeHeld
                        hostOnly: true
                        onToggled: PowerMonitor.switchKeepAwake()
                    }
                }
            }
            Repeater {
                model: !panel.onList && panel.category === SettingsCategory.Display ? 1 : 0
                Column {
                    objectName: "rows-display"
                    width: detailPage.width
                    id: display
                    spacing: 6
                    SettingsSwitchRow {
                        objectName: "musicRow"
                        width: parent.width
                        title: qsTr("Music in the Notch")
                        subtitle: qsTr("Art + visualizer in the closed notch")
                        on: SettingsStore.showMusicInNotch
                        onToggled: (on) => SettingsStore.showMusicInNotch = on
                    }
                    SettingsSwitchRow {
                        objectName: "autoHideRow"
                        width: parent.width
                        title: qsTr("Auto-hide Paused Media")
                        subtitle: qsTr("Clear Now Playing after a track sits paused a few minutes")
                        on: SettingsStore.autoHidePausedMedia
                        onToggled: (on) => SettingsStore.autoHidePausedMedia = on
                    }
                    SettingsSwitchRow {
                        objectName: "allDisplaysRow"
                        width: parent.width
                        title: qsTr("Show on All Displays")
                        subtitle: qsTr("Add a notch to external screens too")
                        on: SettingsStore.showOnAllDisplays
                        onToggled: (on) => SettingsStore.showOnAllDisplays = on
                    }
                    ExternalDisplayPicker {
                        objectName: "picker"
                        width: parent.width
                        selection: SettingsStore.externalNotchStyle
                        onPicked: (style) => SettingsStore.externalNotchStyle = style
                    }
                    HalynText {
                        objectName: "screensLine"
                        width: parent.width
                        leftPadding: 2
                        rightPadding: 2
                        text: panel.screensLine
                        pixelSize: 9
                        color: DS.textTertiary
                        wrapMode: Text.WordWrap
                    }
                    SliderRow {
                        objectName: "bloomRow"
                        width: parent.width
                        icon: Lucide.sun
                        label: qsTr("Bloom intensity")
                        tone: root.purple
                        value: SettingsStore.bloomIntensity
                        readout: panel.bloomReadout
                        onMoved: (value) => SettingsStore.bloomIntensity = value
                    }
                }
            }
            Repeater {
                model: !panel.onList && panel.category === SettingsCategory.Integrations ? 1 : 0
                IntegrationFields {
                    width: detailPage.width
                    objectName: "integrationFields"
                }
            }
            Repeater {
                model: !panel.onList && panel.category === SettingsCategory.Tools ? 1 : 0
                Column {
                    objectName: "rows-tools"
                    width: detailPage.width
                    spacing: 6
                    SettingsSwitchRow {
                        id: snapping
                        objectName: "snappingRow"
                        width: parent.width
                        title: qsTr("Window Snapping")
                        subtitle: qsTr("Drag a window to the notch to tile it")
                        on: SettingsStore.windowSnapping
                        onToggled: (on) => panel.setWindowSnapping(on)
                        lineShown: panel.snappingLine !== SettingsPanel.Description
                        line: [
                            HalynText {
                                objectName: "snappingLine"
                                text: panel.snappingLine === SettingsPanel.Grant ? qsTr("Grant Access →")
                                                                                 : qsTr("Needs an X11 session")
                                pixelSize: 9
                                font.weight: Font.DemiBold
                                color: DS.warningOrange
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: panel.snappingLine === SettingsPanel.Grant
                                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onClicked: panel.grantAccess()
                                }
                            }
                        ]
                    }
                    SettingsSwitchRow {
                        objectName: "autoShelfRow"
                        width: parent.width
                        title: qsTr("Auto-Shelf Screenshots")
                        subtitle: qsTr("New screenshots land on your shelf")
                        on: SettingsStore.autoShelfScreenshots
                        onToggled: (on) => SettingsStore.autoShelfScreenshots = on
                    }
                    SettingsSwitchRow {
                        objectName: "hotkeyRow"
                        width: parent.width
                        title: qsTr("Screenshot Hotkey (Ctrl+Alt+S)")
                        subtitle: qsTr("Capture a selection straight to the shelf")
                        on: SettingsStore.screenshotHotkey
                        onToggled: (on) => SettingsStore.screenshotHotkey = on
                    }
                    SettingsSwitchRow {
                        objectName: "flashRow"
                        width: parent.width
                        title: qsTr("Flash on Screenshot")
                        subtitle: qsTr("Show the notch confirmation when one is shelved")
                        on: SettingsStore.screenshotFlash
                        onToggled: (on) => SettingsStore.screenshotFlash = on
                    }
                    SettingsRow {
                        objectName: "clipboardRow"
                        width: parent.width
                        title: qsTr("Clipboard History")
                        subtitle: qsTr("Items to keep")
                        HalynSeg {
                            objectName: "seg"
                            options: ["25", "50", "100"]
                            values: ["25", "50", "100"]
                            selection: panel.clipboardSelection
                            size: 10
                            onSelected: (value) => panel.chooseClipboardLimit(value)
                        }
                    }
                }
            }
            Repeater {
                model: !panel.onList && panel.category === SettingsCategory.WhatsNew ? 1 : 0
                ReleaseNotesView {
                    width: detailPage.width
                    objectName: "releaseNotes"
                }
            }
        }
    }

    Item {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        height: 16
        opacity: panel.onList ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: DS.tabSpring.duration; easing: DS.tabSpring.easing } }

        HalynText {
            id: versionLine
            objectName: "versionLine"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Halyn %1 · Ctrl+Alt+C opens").arg(UpdateChecker.currentVersion)
            pixelSize: 9.5
            color: DS.textTertiary
            HoverRegion { id: versionHover; anchors.fill: parent }
            HelpText { shown: versionHover.hovered; text: qsTr("What's new in this version") }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.open(SettingsCategory.WhatsNew)
            }
        }
        HalynText {
            objectName: "quitButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Quit Halyn")
            pixelSize: 10.5
            font.weight: Font.Medium
            color: DS.recordingRed
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.quit()
            }
        }
    }





}
