import QtQuick
import QtQuick.Layouts
import Halyn

// One percentage as a 62-pixel ring with the number in its centre, a header, and the recent
// history with a line of detail beside it, coloured by load (ok, warn, high). `fraction` is
// undefined when there is no value. The arc eases over 0.6 s when the value changes; a colour
// change without a length change (no value → 0 %) cross-fades.
DepthCard {
    id: root
    property var icon: []
    property string label
    property var fraction: undefined
    property var history: []
    property var detail: undefined

    readonly property color loadColor: Looks.gaugeColor(fraction)
    radius: 16
    implicitWidth: 200

    function settle(animated) {
        const f = Looks.gaugeRingFraction(root.fraction)
        const c = Looks.gaugeColor(root.fraction)
        arcAnimation.stop()
        if (!animated) {
            arc.fraction = f
            arc.color = c
            return
        }
        const lengthChanges = f !== arc.fraction
        fractionStep.to = f
        colorStep.to = c
        colorStep.duration = lengthChanges ? 600 : DS.Accent.crossfade.duration
        colorStep.easing = lengthChanges ? fractionStep.easing : DS.Accent.crossfade.easing
        arcAnimation.start()
    }
    onFractionChanged: settle(true)
    Component.onCompleted: settle(false)
    ParallelAnimation {
        id: arcAnimation
        NumberAnimation { id: fractionStep; target: arc; property: "fraction"; duration: 600; easing.type: Easing.OutQuad }
        ColorAnimation { id: colorStep; target: arc; property: "color" }
    }

    Item {
        anchors.fill: parent
        implicitWidth: column.implicitWidth + 22
        implicitHeight: column.implicitHeight + 16
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.leftMargin: 11
            anchors.rightMargin: 11
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 4

            RowLayout {
                id: header
                spacing: 5
                LucideIcon {
                    Layout.preferredWidth: 12
                    Layout.preferredHeight: 12
                    paths: root.icon
                    size: 12
                    weight: 1.9
                    color: Qt.rgba(root.loadColor.r, root.loadColor.g, root.loadColor.b, 0.95)
                }
                HalynText {
                    text: root.label.toUpperCase()
                    pixelSize: 9
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    color: DS.textTertiary
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                spacing: 10
                Item {
                    Layout.preferredWidth: 62
                    Layout.preferredHeight: 62
                    GaugeArcItem {
                        id: arc
                        anchors.centerIn: parent
                        width: 62 + 40
                        height: 62 + 40
                        ringSize: 62
                        lineWidth: 7
                        trackColor: DS.hairline
                    }
                    Row {
                        anchors.centerIn: parent
                        visible: root.fraction !== undefined && root.fraction !== null
                        HalynText {
                            id: number
                            text: Looks.gaugeText(root.fraction)
                            pixelSize: 22
                            font.weight: Font.DemiBold
                            font.letterSpacing: -0.5
                            color: DS.textPrimary
                        }
                        HalynText {
                            anchors.baseline: number.baseline
                            text: "%"
                            pixelSize: 12
                            font.weight: Font.DemiBold
                            color: DS.textSecondary
                        }
                    }
                    HalynText {
                        anchors.centerIn: parent
                        visible: root.fraction === undefined || root.fraction === null
                        text: "—"
                        pixelSize: 20
                        font.weight: Font.DemiBold
                        color: DS.textTertiary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 4
                    Sparkline {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 16
                        visible: root.history && root.history.length >= 2
                        values: root.history
                        color: root.loadColor
                        lineWidth: 1.3
                        enabled: false
                    }
                    HalynText {
                        Layout.fillWidth: true
                        visible: root.detail !== undefined && root.detail !== null
                        text: visible ? root.detail : ""
                        pixelSize: 8.5
                        font.weight: Font.Medium
                        color: DS.textTertiary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: DS.pt(8.5 * 0.8)
                    }
                }
            }
        }
    }
}
