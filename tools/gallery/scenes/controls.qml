import QtQuick
import Halyn
import Halyn.Ui

// Buttons, toggle, segmented picker, scrubber and section label in their main states. Hover
// comes through a real hover bus: the pointer is put over the controls marked "hover".
Column {
    id: scene
    spacing: 16
    width: 480

    // Its content sees a pointer resting on the spot's centre (each spot has its own bus).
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

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary; width: 110 }

    Row {
        spacing: 14
        Caption { text: "ControlButton"; anchors.verticalCenter: parent.verticalCenter }
        ControlButton { paths: Lucide.gear; size: 14 }
        Hovered { ControlButton { paths: Lucide.gear; size: 14 } }
        ControlButton { paths: Lucide.gear; size: 14; isOn: true }
        ControlButton { paths: Lucide.plus; size: 30 }
        HalynText { text: "off · hover · on · 30 pt icon"; pixelSize: 10; color: DS.textTertiary; anchors.verticalCenter: parent.verticalCenter }
    }
    Row {
        spacing: 14
        Caption { text: "HalynToggle"; anchors.verticalCenter: parent.verticalCenter }
        HalynToggle { on: false }
        HalynToggle { on: true }
        Hovered { HalynToggle { on: true } }
        HalynText { text: "off · on · on + pointer"; pixelSize: 10; color: DS.textTertiary; anchors.verticalCenter: parent.verticalCenter }
    }
    Row {
        spacing: 14
        Caption { text: "HalynSeg"; anchors.verticalCenter: parent.verticalCenter }
        HalynSeg { options: ["Hover", "Click", "Never"]; selection: 1; size: 10.5 }
        HalynSeg { options: [] }
    }
    Row {
        spacing: 14
        Caption { text: "HalynScrubber"; anchors.verticalCenter: parent.verticalCenter }
        Column {
            spacing: 6
            HalynScrubber { width: 200; value: 0; fill: DS.textPrimary }
            HalynScrubber { width: 200; value: 0.5; fill: DS.textPrimary }
            Hovered { HalynScrubber { width: 200; value: 0.5; fill: DS.Accent.coral; glow: true } }
            HalynScrubber { width: 200; value: 1; fill: DS.batteryGreen; glow: true }
            HalynScrubber { width: 200; value: 1.4; fill: DS.textSecondary }
        }
        HalynText { text: "0 · 0.5 · 0.5 hover + glow\n1 glow · 1.4"; pixelSize: 10; color: DS.textTertiary }
    }
    Column {
        width: 320
        spacing: 4
        SectionLabel { width: parent.width; title: "Output devices"; count: 3 }
        SectionLabel { width: parent.width; title: "Sessions"; count: 0
            HalynText { text: "Clear"; pixelSize: 9.5; color: DS.textSecondary }
        }
        SectionLabel { width: parent.width; title: "No count" }
    }
}
