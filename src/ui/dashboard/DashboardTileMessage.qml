import QtQuick
import Halyn
import Halyn.Ui

// A tile's empty or unavailable state: one short dim line, half-way down the space it is given.
Item {
    id: message
    property alias text: label.text
    property real pixelSize: 11
    property int maximumLineCount: 1

    HalynText {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        pixelSize: message.pixelSize
        color: DS.textTertiary
        wrapMode: message.maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
        maximumLineCount: message.maximumLineCount
        elide: Text.ElideRight
    }
}
