pragma ComponentBehavior: Bound
import QtQuick
import Halyn

// The white play/pause disc. A press shrinks it to 82 % at once and it springs back on release;
// each tap (unless motion is reduced) sends a ring of the accent outwards that fades in 0.46 s.
Item {
    id: root
    property bool isPlaying: false
    property color accent: "white"
    signal clicked()

    implicitWidth: 50
    implicitHeight: 50

    Component {
        id: ringComponent
        Rectangle {
            id: ring
            required property color tint
            width: 50; height: 50
            radius: 25
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.84)
            opacity: 0.84
            SequentialAnimation {
                running: true
                ParallelAnimation {
                    NumberAnimation { target: ring; property: "scale"; to: 1.8; duration: 460; easing.type: Easing.OutQuad }
                    NumberAnimation { target: ring; property: "opacity"; to: 0; duration: 460; easing.type: Easing.OutQuad }
                }
                PauseAnimation { duration: 40 }
                ScriptAction { script: ring.destroy() }
            }
        }
    }
    Item {
        id: rings
        anchors.fill: parent
    }

    Item {
        id: disc
        anchors.fill: parent
        states: State {
            name: "pressed"
            when: mouse.pressed
            PropertyChanges { disc.scale: 0.82 }
        }
        transitions: [
            Transition {
                to: "pressed"
                NumberAnimation { property: "scale"; duration: 50; easing.type: Easing.InQuad }
            },
            Transition {
                from: "pressed"
                NumberAnimation { property: "scale"; duration: DS.pressRelease.duration; easing: DS.pressRelease.easing }
            }
        ]
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.96)
        }
        LucideIcon {
            anchors.centerIn: parent
            width: 20; height: 20; size: 20; weight: 2.5
            paths: root.isPlaying ? Lucide.pause : Lucide.play
            color: "black"
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: {
            root.clicked()
            if (!DS.reduceMotion)
                ringComponent.createObject(rings, { tint: root.accent })
        }
    }
}
