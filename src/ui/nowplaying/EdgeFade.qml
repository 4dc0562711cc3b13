import QtQuick

// Lets a list fade out towards its top and bottom edges over the panel's black body (the
// software scene graph has no masks): black at the edges, clear from 13 % inwards.
Item {
    id: root
    property color base: "black"
    Rectangle {
        width: parent.width
        height: parent.height * 0.13
        gradient: Gradient {
            GradientStop { position: 0; color: root.base }
            GradientStop { position: 1; color: Qt.rgba(root.base.r, root.base.g, root.base.b, 0) }
        }
    }
    Rectangle {
        y: parent.height - height
        width: parent.width
        height: parent.height * 0.13
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(root.base.r, root.base.g, root.base.b, 0) }
            GradientStop { position: 1; color: root.base }
        }
    }
}
