import QtQuick
import Halyn
import Halyn.Ui

// The right wing while the coding agent waits: a bell for a permission prompt, a checklist for a
// question (the first waiting item decides), and what to do ("Approve", "3 to answer").
Row {
    id: wing
    property int count: 0
    property bool isQuestion: false
    // Decided by the poster from the two above.
    property string label

    spacing: 5
    LucideIcon {
        objectName: wing.isQuestion ? "agentQuestionIcon" : "agentBellIcon"
        anchors.verticalCenter: parent.verticalCenter
        width: 11; height: 11; size: 11; weight: 2
        paths: wing.isQuestion ? Lucide.checklist : Lucide.bell
        color: DS.warningOrange
    }
    HalynText {
        objectName: "agentWaitingText"
        anchors.verticalCenter: parent.verticalCenter
        text: wing.label
        pixelSize: 11
        font.weight: Font.DemiBold
    }
}
