import QtQuick
import Halyn
import Halyn.Ui

// The last cell of the row in edit mode: a dashed outline around "+ Add"; opens the picker.
Item {
    id: addTile
    objectName: "addTile"
    signal clicked()

    // Qt Quick draws no dashed outline: the dash is painted by a Canvas.
    Canvas {
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.16)
            ctx.lineWidth = 1.5
            // In line widths: 5 on, 4 off.
            ctx.setLineDash([5 / 1.5, 4 / 1.5])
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
    Column {
        anchors.centerIn: parent
        spacing: 5
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 17
            height: 17
            paths: Lucide.plus
            size: 17
            weight: 2
            color: DS.textSecondary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Add")
            pixelSize: 10.5
            font.weight: Font.Medium
            color: DS.textTertiary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: addTile.clicked()
    }
}
