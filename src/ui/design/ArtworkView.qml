import QtQuick
import Halyn

// Album art in a rounded, rimmed tile; a music-note placeholder when there is no image.
// Takes the whole frame its parent gives it.
Item {
    id: root
    property var image: undefined      // a QImage from a model
    property url source                 // or a local file / resource
    property real cornerRadius: 8
    property real placeholderIconSize: 18

    RoundedSurface {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Qt.rgba(1, 1, 1, 0.14)
        bottomColor: Qt.rgba(1, 1, 1, 0.05)
    }
    RoundedImageItem {
        id: art
        objectName: "artworkImage"
        anchors.fill: parent
        radius: root.cornerRadius
        source: root.source
        Binding on image {
            when: root.image !== undefined && root.image !== null
            value: root.image
        }
    }
    LucideIcon {
        anchors.centerIn: parent
        visible: !art.hasImage
        width: root.placeholderIconSize
        height: root.placeholderIconSize
        paths: Lucide.music
        size: root.placeholderIconSize
        weight: 1.7
        color: DS.textTertiary
    }
    RoundedSurface {
        anchors.fill: parent
        radius: root.cornerRadius
        rimColor: Qt.rgba(1, 1, 1, 0.08)
        rimBottomColor: Qt.rgba(1, 1, 1, 0.08)
        rimWidth: 1
    }
}
