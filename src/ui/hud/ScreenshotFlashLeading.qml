import QtQuick
import Halyn

// Leading wing of a screenshot notice: the shot's thumbnail, cropped to fill a small rounded
// frame with a faint rim, or the camera symbol when there is none.
Item {
    id: leading
    // An object with `image` (null when no thumbnail could be made).
    property var thumbnail: null

    width: 24
    height: 17

    RoundedImageItem {
        id: picture
        objectName: "thumbnail"
        anchors.fill: parent
        radius: 4
        Binding on image {
            when: leading.thumbnail !== null && leading.thumbnail !== undefined
            value: leading.thumbnail.image
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: picture.hasImage
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.25)
    }
    SymbolIcon {
        objectName: "cameraSymbol"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: !picture.hasImage
        width: 16
        height: 16
        size: 16
        weight: 1.7
        symbol: "camera.viewfinder"
        color: DS.textPrimary
    }
}
