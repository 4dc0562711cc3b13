import QtQuick
import Halyn
import Halyn.Ui

// The time field, the inset text editor (empty and with wrapped text, on a host's card), the
// one-line text field (placeholder, text), a scroll indicator as it shows while its content
// moves, the confirm pill disarmed and armed, and the quiet and destructive icon buttons dimmed, at full
// strength and under the pointer.
Column {
    spacing: 16
    width: 528

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary; width: 130 }
    component Hovered: Item {
        id: spot
        property HoverBus hoverBus: HoverBus {}
        default property alias content: inner.data
        implicitWidth: inner.childrenRect.width
        implicitHeight: inner.childrenRect.height
        Item { id: inner }
        Component.onCompleted: Qt.callLater(() => spot.hoverBus.sendPoint(
            spot.mapToItem(null, spot.width / 2, spot.height / 2)))
    }

    Row {
        spacing: 14
        Caption { text: "HalynTimeField"; anchors.verticalCenter: parent.verticalCenter }
        HalynTimeField { date: new Date(2026, 2, 3, 21, 30) }
        HalynTimeField { date: new Date(2026, 2, 3, 7, 5) }
    }
    Row {
        spacing: 14
        Caption { text: "InsetTextEditor" }
        Rectangle {
            width: 170
            height: 90
            radius: 11
            color: DS.Depth.l1Fill
            border.color: DS.Depth.l1Rim
            InsetTextEditor { anchors.fill: parent; text: "" }
            HalynText { x: 10; y: 8; text: "Placeholder of the host"; pixelSize: 12; color: DS.textTertiary }
        }
        Rectangle {
            width: 200
            height: 90
            radius: 11
            color: DS.Depth.l1Fill
            border.color: DS.Depth.l1Rim
            InsetTextEditor {
                anchors.fill: parent
                text: "Buy milk -- and \"quotes\" stay as typed.\nSecond line wraps when it is long enough to reach the edge."
            }
        }
    }
    Row {
        spacing: 14
        Caption { text: "HalynTextField"; anchors.verticalCenter: parent.verticalCenter }
        Repeater {
            model: ["", "Water the plants"]
            delegate: Rectangle {
                id: fieldCard
                required property string modelData
                width: 160
                height: 30
                radius: 11
                color: DS.Depth.l1Fill
                border.color: DS.Depth.l1Rim
                HalynTextField {
                    x: 10
                    width: parent.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: "Add a task\u2026"
                    text: fieldCard.modelData
                    font.pointSize: DS.pt(11.5)
                }
            }
        }
    }
    Row {
        spacing: 14
        Caption { text: "FlickIndicator"; anchors.verticalCenter: parent.verticalCenter }
        Rectangle {
            width: 170
            height: 60
            radius: 11
            color: DS.Depth.l1Fill
            border.color: DS.Depth.l1Rim
            Flickable {
                id: shownScroller
                anchors.fill: parent
                contentWidth: width
                contentHeight: 180
                contentY: 50
                clip: true
                Column {
                    x: 10
                    Repeater {
                        model: 9
                        delegate: HalynText { required property int index; text: "Row " + (index + 1); pixelSize: 12; height: 20 }
                    }
                }
            }
            FlickIndicator { flickable: shownScroller; active: true }
        }
    }
    Row {
        spacing: 14
        Caption { text: "ConfirmPill"; anchors.verticalCenter: parent.verticalCenter }
        ConfirmPill { title: "Clear"; confirmTitle: "Clear all?" }
        ConfirmPill { id: armed; title: "Clear"; confirmTitle: "Clear all?" }
        HalynText { text: "disarmed · armed"; pixelSize: 10; color: DS.textTertiary; anchors.verticalCenter: parent.verticalCenter }
    }
    Row {
        spacing: 10
        Caption { text: "Icon buttons"; anchors.verticalCenter: parent.verticalCenter }
        QuietIconButton { icon: Lucide.copy2; size: 26; fullStrength: false; help: "Copy" }
        QuietIconButton { icon: Lucide.copy2; size: 26; help: "Copy" }
        Hovered { QuietIconButton { icon: Lucide.copy2; size: 26; help: "Copy" } }
        Item { width: 10; height: 1 }
        DestructiveIconButton { icon: Lucide.trash; size: 26; fullStrength: false; help: "Delete" }
        DestructiveIconButton { icon: Lucide.trash; size: 26; help: "Delete" }
        Hovered { DestructiveIconButton { icon: Lucide.trash; size: 26; fullStrength: false; help: "Delete" } }
        DestructiveIconButton { icon: Lucide.trash; size: 40; help: "Delete" }
    }
    HalynText { text: "dimmed · full · hover, for quiet then destructive; last: size 40 (icon stays 13)"; pixelSize: 10; color: DS.textTertiary }

    Component.onCompleted: armed.click()
}
