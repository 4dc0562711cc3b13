pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The shelf module of the Files hub: capture buttons, the "On the Shelf" header with the bulk
// actions, and the shelved files as a grid of tiles (or the empty state). Files, images and
// links dropped anywhere on it go onto the shelf.
Item {
    id: root
    objectName: "shelfView"
    property NotchViewModel vm: null
    // True while a drag the shelf can take hovers over the view.
    property bool dropTargeted: false
    readonly property bool empty: ShelfManager.count === 0

    readonly property var cameraIcon: ["M23 19a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h4l2-3h6l2 3h4a2 2 0 0 1 2 2z",
                                       "M12 17a4 4 0 1 0 0-8 4 4 0 0 0 0 8z"]
    readonly property var scanIcon: ["M3 7V5a2 2 0 0 1 2-2h2", "M17 3h2a2 2 0 0 1 2 2v2",
                                     "M21 17v2a2 2 0 0 1-2 2h-2", "M7 21H5a2 2 0 0 1-2-2v-2"]
    readonly property var checkIcon: ["M20 6L9 17l-5-5"]
    readonly property var arrowUpIcon: ["M12 19V5", "M5 12l7-7 7 7"]

    function closePanel() {
        if (vm)
            vm.close()
    }

    component CapturePill: Item {
        id: pill
        property string title
        property var icon: []
        signal clicked()
        implicitWidth: pillRow.implicitWidth + 20
        implicitHeight: 28
        Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.07) }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 5
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 12; height: 12; size: 12; weight: 2
                paths: pill.icon
                color: DS.textSecondary
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.title
                pixelSize: 11
                font.weight: Font.DemiBold
                color: DS.textSecondary
            }
        }
        MouseArea { anchors.fill: parent; onClicked: pill.clicked() }
    }

    Column {
        anchors.fill: parent
        spacing: 8

        // Capture row.
        Item {
            width: parent.width
            height: 30
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                CapturePill {
                    objectName: "screenshotPill"
                    title: qsTr("Screenshot")
                    icon: root.cameraIcon
                    onClicked: { root.closePanel(); CaptureService.runScreenshot(false) }
                }
                CapturePill {
                    title: qsTr("Region")
                    icon: root.scanIcon
                    onClicked: { root.closePanel(); CaptureService.runScreenshot(true) }
                }
            }
            Item {
                id: recordPill
                objectName: "recordPill"
                readonly property bool recording: CaptureService.isRecording
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: Math.ceil(recordRow.implicitWidth) + 22
                width: implicitWidth
                height: 28
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: recordPill.recording ? DS.recordingRed
                                                : Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.16)
                    border.width: 1
                    border.color: Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b,
                                          recordPill.recording ? 0 : 0.45)
                }
                Row {
                    id: recordRow
                    anchors.centerIn: parent
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8; radius: 4
                        color: recordPill.recording ? "white" : DS.recordingRed
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: recordPill.recording ? qsTr("Stop") : qsTr("Record")
                        pixelSize: 11
                        font.weight: Font.DemiBold
                        color: recordPill.recording ? "white" : DS.textPrimary
                    }
                }
                HoverRegion { id: recordHover; anchors.fill: parent }
                ToolTipText {
                    shown: recordHover.hovered
                    text: recordPill.recording ? qsTr("Stop recording (saves to the shelf)")
                                               : qsTr("Record your screen to the shelf")
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (!recordPill.recording)
                            root.closePanel()
                        CaptureService.toggleRecording()
                    }
                }
            }
        }

        // Header with the bulk actions.
        SectionLabel {
            width: parent.width
            title: qsTr("On the Shelf")
            count: root.empty ? undefined : ShelfManager.count
            Row {
                visible: !root.empty
                spacing: 4
                GrabAllPill {
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: ShelfManager.copyAll()
                }
                MiniPill {
                    objectName: "copyPill"
                    anchors.verticalCenter: parent.verticalCenter
                    title: ShelfManager.copiedAll ? qsTr("Copied") : qsTr("Copy")
                    icon: ShelfManager.copiedAll ? root.checkIcon : []
                    tint: ShelfManager.copiedAll ? DS.batteryGreen : "transparent"
                    onClicked: ShelfManager.copyAll()
                }
                MiniPill {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: ShelfFileActions.canPickFolders
                    title: qsTr("Save")
                    onClicked: ShelfFileActions.saveAll()
                }
                ConfirmPill {
                    anchors.verticalCenter: parent.verticalCenter
                    title: qsTr("Clear")
                    confirmTitle: qsTr("Clear all?")
                    onConfirmed: ShelfManager.clearAll()
                }
            }
        }

        // Why the last Open or Show in Folder did not open, with where the file is.
        HalynText {
            objectName: "shelfOpenProblem"
            width: parent.width
            visible: text.length > 0
            wrapMode: Text.Wrap
            text: ShelfFileActions.openProblem
            pixelSize: 10
            color: DS.textTertiary
        }

        // Content: the grid or the empty state.
        Item {
            id: content
            width: parent.width
            height: parent.height - y

            Item {
                objectName: "shelfEmptyState"
                anchors.fill: parent
                visible: root.empty
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: "transparent"
                    // Qt Quick draws no dashed outline: the dash is painted by a Canvas.
                    Canvas {
                        id: dash
                        anchors.fill: parent
                        property real alpha: root.dropTargeted ? 0.30 : 0.12
                        onAlphaChanged: requestPaint()
                        onWidthChanged: requestPaint()
                        onHeightChanged: requestPaint()
                        Behavior on alpha { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.strokeStyle = Qt.rgba(1, 1, 1, alpha)
                            ctx.lineWidth = 1.5
                            ctx.setLineDash([4, 3.33])
                            const r = 16, w = width - 1.5, h = height - 1.5, x = 0.75, y = 0.75
                            ctx.beginPath()
                            ctx.moveTo(x + r, y)
                            ctx.arcTo(x + w, y, x + w, y + h, r)
                            ctx.arcTo(x + w, y + h, x, y + h, r)
                            ctx.arcTo(x, y + h, x, y, r)
                            ctx.arcTo(x, y, x + w, y, r)
                            ctx.closePath()
                            ctx.stroke()
                        }
                    }
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 6
                    LucideIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 22; height: 22; size: 22; weight: 1.7
                        paths: root.arrowUpIcon
                        color: root.dropTargeted ? Qt.rgba(1, 1, 1, 0.62) : DS.textTertiary
                        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                    }
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Drop files here")
                        pixelSize: 12.5
                        font.weight: Font.DemiBold
                        color: DS.textSecondary
                    }
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, 320)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: SettingsStore.autoShelfScreenshots
                              ? qsTr("A temporary spot for files on the move. New screenshots are shelved automatically.")
                              : qsTr("A temporary spot for files on the move.")
                        pixelSize: 10.5
                        color: DS.textTertiary
                    }
                }
            }

            GridView {
                id: grid
                objectName: "shelfGrid"
                anchors.fill: parent
                visible: !root.empty
                clip: true
                model: ShelfManager.items
                readonly property int columns: Math.max(1, Math.floor((width + 10) / (94 + 10)))
                cellWidth: width / columns
                cellHeight: 60 + 4 + 14 + 6 + 10
                bottomMargin: 4
                boundsBehavior: Flickable.StopAtBounds
                delegate: Item {
                    required property string itemId
                    required property string name
                    required property var thumbnail
                    required property bool hasThumbnail
                    width: grid.cellWidth
                    height: grid.cellHeight
                    ShelfItemView {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width - 10
                        itemId: parent.itemId
                        name: parent.name
                        thumbnail: parent.thumbnail
                        hasThumbnail: parent.hasThumbnail
                        onMenuRequested: (x, y) => {
                            const p = mapToItem(root, x, y)
                            menu.openFor(itemId, p.x, p.y)
                        }
                    }
                }
            }

            // The highlight of a drag over a shelf with files.
            Rectangle {
                anchors.fill: parent
                radius: 16
                visible: !root.empty
                color: Qt.rgba(1, 1, 1, root.dropTargeted ? 0.05 : 0)
                border.width: 1.5
                border.color: Qt.rgba(1, 1, 1, root.dropTargeted ? 0.40 : 0)
                Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                Behavior on border.color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            }
        }
    }

    DropArea {
        anchors.fill: parent
        onEntered: drag => {
            drag.accepted = ShelfManager.canTake(drag.formats)
            root.dropTargeted = drag.accepted
            if (drag.accepted && root.vm)
                root.vm.dragHeld = true
        }
        onExited: {
            root.dropTargeted = false
            if (root.vm)
                root.vm.dragHeld = false
        }
        onDropped: drop => {
            root.dropTargeted = false
            if (root.vm)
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

    ShelfActionsMenu {
        id: menu
        objectName: "shelfMenu"
        anchors.fill: parent
    }
}
