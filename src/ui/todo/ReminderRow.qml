import QtQuick
import Halyn
import Halyn.Ui

// One reminder of the tasks list: the check button, the title with its due line, copy and
// delete. An incomplete row drags to a new place and takes the list's own drags; a click on the
// text shows the title in full. The list makes rows only while they are in view, so what must
// outlast the row (copied, expanded) is the list state's, kept by reminder id.
Item {
    id: row
    objectName: "reminderRow:" + title
    property TasksListState taskList: null
    property Item dragProxy: null
    property string reminderId
    property string title
    property bool completed: false
    property string dueText
    property bool overdue: false
    property bool copied: false
    property bool expanded: false
    readonly property bool hovering: hover.hovered
    readonly property bool dragged: taskList !== null && taskList.draggingTaskID === reminderId && reminderId !== ""
    // A right-click: the list shows its one row menu ("Copy", "Move to top") for this row.
    signal menuRequested()

    implicitHeight: Math.max(28, textColumn.implicitHeight) + 8
    height: implicitHeight
    opacity: dragged ? 0.45 : 1

    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface {
        anchors.fill: parent
        radius: 7
        color: DS.Depth.l1Fill
    }

    // Drags start anywhere on the row; the proxy carries the drag to the other rows.
    DragHandler {
        id: dragHandler
        enabled: !row.completed
        target: null
        onActiveChanged: {
            if (!row.taskList)
                return
            if (active) {
                // Under the pointer first: the proxy still lies where the last drag ended,
                // and a drag starting there would reorder the row that is there now.
                row.moveProxy()
                row.taskList.beginDrag(row.reminderId)
            } else {
                if (row.dragProxy)
                    row.dragProxy.Drag.drop()
                row.taskList.endDrag()
            }
        }
        onCanceled: if (row.taskList) row.taskList.endDrag()
        onCentroidChanged: if (active) row.moveProxy()
    }

    // Scrolled out of reach mid-drag, the row and its handler go: the drag ends with them
    // rather than leave the list dragging a row no release can reach.
    Component.onDestruction: if (row.taskList && row.dragged) row.taskList.endDrag()

    function moveProxy() {
        if (!dragProxy || !dragProxy.parent)
            return
        const p = dragProxy.parent.mapFromItem(null, dragHandler.centroid.scenePosition.x, dragHandler.centroid.scenePosition.y)
        dragProxy.x = p.x
        dragProxy.y = p.y
    }

    DropArea {
        anchors.fill: parent
        enabled: !row.completed
        onEntered: (drag) => {
            if (row.taskList)
                row.taskList.dragEntered(row.reminderId, drag.source)
        }
        onDropped: if (row.taskList) row.taskList.drop()
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 7

        // The check button.
        Item {
            objectName: "checkButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            SoftShadow {
                anchors.fill: circle
                anchors.margins: -padding
                visible: row.completed
                radius: 9
                blur: 4
                color: Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.45)
            }
            RoundedSurface {
                id: circle
                objectName: "checkCircle"
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: row.completed ? PlanLooks.greenTop : "transparent"
                bottomColor: row.completed ? PlanLooks.greenBottom : "transparent"
                // One even stroke all round: a rim fading out at the bottom read as a spinner.
                readonly property color ring: row.completed ? "transparent" : Qt.rgba(1, 1, 1, 0.32)
                rimColor: ring
                rimBottomColor: ring
                rimWidth: 1.6
            }
            LucideIcon {
                anchors.centerIn: parent
                visible: row.completed || row.hovering
                width: row.completed ? 10 : 9
                height: width
                size: width
                weight: row.completed ? 3 : 2.2
                paths: Lucide.check
                color: row.completed ? PlanLooks.greenInk : DS.textSecondary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (row.taskList) row.taskList.click(row.reminderId, TasksListState.Tick)
            }
        }

        // The title and the due line.
        Column {
            id: textColumn
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - copyButton.width - deleteButton.width - 10 - 4 * 7
            spacing: 1
            HalynText {
                objectName: "reminderTitle"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                pixelSize: 11.5
                color: row.completed ? Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.85) : DS.textPrimary
                font.strikeout: row.completed
                elide: row.expanded ? Text.ElideNone : Text.ElideRight
                wrapMode: row.expanded ? Text.Wrap : Text.NoWrap
                maximumLineCount: row.expanded ? 1000 : 1
            }
            HalynText {
                visible: row.dueText !== "" && !row.completed
                text: row.dueText
                textFormat: Text.PlainText
                pixelSize: 9.5
                color: row.overdue ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.9) : DS.textTertiary
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: if (row.taskList) row.taskList.toggleExpanded(row.reminderId)
            }
        }

        Item { width: 10; height: 1 }

        QuietIconButton {
            id: copyButton
            objectName: "copyButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: row.copied ? Lucide.check : Lucide.copy2
            size: 32
            fullStrength: row.hovering
            help: qsTr("Copy task text")
            onClicked: if (row.taskList) row.taskList.copyTitle(row.reminderId)
        }
        DestructiveIconButton {
            id: deleteButton
            objectName: "deleteButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: Lucide.trash
            size: 32
            help: qsTr("Delete reminder")
            onClicked: if (row.taskList) row.taskList.click(row.reminderId, TasksListState.Trash)
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: row.menuRequested()
    }
}
