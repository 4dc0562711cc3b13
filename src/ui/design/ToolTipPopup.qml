import QtQuick
import QtQuick.Controls.Basic
import Halyn
import Halyn.Ui

// The tool tip itself (see ToolTipText, which makes it on first show and decides where it goes
// and whether it may show): a help text shown after a short rest of the pointer, in the panel's
// own dark capsule (the rail's look). `shown` comes from a HoverRegion through the owner,
// because the panel does not deliver ordinary hover events.
ToolTip {
    id: tip
    property bool shown: false
    property ToolTipText owner: null
    visible: shown && text.length > 0
    delay: 700
    padding: 0
    topPadding: 3
    bottomPadding: 3
    leftPadding: 7
    rightPadding: 7
    font.family: DS.fontFamily
    font.pointSize: DS.pt(10.5)

    contentItem: HalynText {
        text: tip.text
        pixelSize: 10.5
        font.weight: Font.Medium
        color: DS.textPrimary
    }
    background: Rectangle {
        objectName: "tipCapsule"
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.90)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }

    onAboutToShow: place()
    onImplicitWidthChanged: if (opened) place()
    onImplicitHeightChanged: if (opened) place()

    function place() {
        if (!tip.owner)
            return
        const at = tip.owner.placement(tip.implicitWidth, tip.implicitHeight)
        tip.x = at.x
        tip.y = at.y
    }
}
