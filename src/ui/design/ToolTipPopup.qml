import QtQuick
import QtQuick.Controls.Basic
import Halyn
import Halyn.Ui

// The tool tip itself (see ToolTipText, which makes it on first show): a help text shown after
// a short rest of the pointer, in the panel's own dark capsule (the rail's look), placed inside
// the outermost clipping ancestor (the panel's body, whose outline is all the window shows),
// else inside the whole view. `shown` comes from a HoverRegion, because the panel does not
// deliver ordinary hover events.
ToolTip {
    id: tip
    property bool shown: false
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

    function place() {
        const anchor = tip.parent
        if (!anchor)
            return
        let bounds = anchor
        let clipped = null
        while (bounds.parent) {
            bounds = bounds.parent
            if (bounds.clip)
                clipped = bounds
        }
        if (clipped)
            bounds = clipped
        const at = anchor.mapToItem(bounds, 0, 0)
        tip.x = Looks.tipOffset(anchor.width, tip.implicitWidth, at.x, bounds.width, 6)
        tip.y = Looks.tipAboveOrBelow(anchor.height, tip.implicitHeight, at.y, bounds.height, 4)
    }
}
