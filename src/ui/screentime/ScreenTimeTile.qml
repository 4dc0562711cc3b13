import QtQuick
import Halyn
import Halyn.Ui

// Today's total time in front of applications and the one used most.
Item {
    id: tile
    objectName: "screenTimeTile"
    property var glyph: []

    ScreenTimeTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Screen Time")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 4
        width: parent.width
        spacing: 4
        HalynText {
            objectName: "screenTimeTotal"
            text: source.total
            pixelSize: 25
            font.weight: Font.DemiBold
        }
        HalynText {
            width: parent.width
            text: source.most
            pixelSize: 10.5
            color: source.hasUsage ? DS.textSecondary : DS.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
