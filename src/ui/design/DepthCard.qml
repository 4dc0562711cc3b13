import QtQuick
import Halyn

// The panel's one card look: a faint white surface behind the content and a top-lit rim over
// it (continuous corners). Adds no padding: pad the content yourself. The card takes the
// implicit size of its first content item, which should fill it (anchors.fill: parent).
Item {
    id: root
    property bool elevated: false
    property real radius: 11
    default property alias content: holder.data
    readonly property Item contentItem: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0

    RoundedSurface {
        anchors.fill: parent
        radius: root.radius
        color: root.elevated ? DS.Depth.l2Fill : DS.Depth.l1Fill
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    RoundedSurface {
        anchors.fill: parent
        radius: root.radius
        rimColor: root.elevated ? DS.Depth.l2Rim : DS.Depth.l1Rim
        rimWidth: 1
    }
}
