import QtQuick
import Halyn
import Halyn.Ui

// The left wing while the coding agent waits for an answer: a pulsing orange dot.
Item {
    implicitWidth: 14
    implicitHeight: 14
    StatusDot {
        objectName: "agentWaitingDot"
        anchors.centerIn: parent
        kind: Looks.Waiting
        size: 8
    }
}
