import QtQuick
import Halyn
import Halyn.Ui

// One entry of the clipboard history: a preview (colour swatch, picture or the kind's icon),
// the title and "Kind · age", and Copy and Delete buttons that show under the pointer. A click
// anywhere else puts the entry back on the clipboard; then a green check stands in for the
// buttons while the history marks it copied.
Item {
    id: row
    required property string itemId
    required property int kind
    required property string text
    required property string title
    required property string meta
    required property bool mono
    required property var thumbnail

    readonly property bool hovering: hover.hovered
    readonly property bool copied: ClipboardManager.copiedItemId === itemId
    readonly property var swatch: kind === ClipboardKind.Color ? HexColor.color(text) : undefined

    implicitHeight: 36

    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface {
        anchors.fill: parent
        radius: 7
        color: row.hovering ? DS.Depth.l2Fill : DS.Depth.l1Fill
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: ClipboardManager.copy(row.itemId)
    }

    Item {
        id: preview
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26

        // Colour swatch.
        SoftShadow {
            visible: row.swatch !== undefined
            anchors.fill: swatch
            anchors.margins: -padding
            radius: 7
            blur: 6
            color: row.swatch !== undefined ? Qt.rgba(row.swatch.r, row.swatch.g, row.swatch.b, 0.55 * row.swatch.a) : "transparent"
        }
        RoundedSurface {
            id: swatch
            visible: row.swatch !== undefined
            anchors.fill: parent
            radius: 7
            color: row.swatch !== undefined ? row.swatch : "transparent"
            rimColor: Qt.rgba(1, 1, 1, 0.28)
            rimBottomColor: Qt.rgba(1, 1, 1, 0.28)
            rimWidth: 1
        }
        // Picture.
        RoundedImageItem {
            id: picture
            visible: row.kind === ClipboardKind.Image && hasImage
            anchors.fill: parent
            radius: 7
            image: row.thumbnail
        }
        // The kind's icon.
        RoundedSurface {
            visible: !swatch.visible && !picture.visible
            anchors.fill: parent
            radius: 7
            color: Qt.rgba(1, 1, 1, 0.06)
            rimColor: DS.Depth.l1Rim
            rimBottomColor: "transparent"
            rimWidth: 1
            LucideIcon {
                anchors.centerIn: parent
                width: 11
                height: 11
                paths: row.kind === ClipboardKind.Link ? Lucide.link : row.kind === ClipboardKind.Code ? Lucide.dev : Lucide.text
                size: 11
                weight: 1.9
                color: DS.textSecondary
            }
        }
    }

    Column {
        anchors.left: preview.right
        anchors.leftMargin: 9
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        HalynText {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            pixelSize: 11.5
            font.family: row.mono ? "monospace" : DS.fontFamily
            color: DS.textPrimary
        }
        HalynText {
            width: parent.width
            text: row.meta
            elide: Text.ElideRight
            pixelSize: 9.5
            color: DS.textTertiary
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        opacity: row.copied ? 0 : 1
        enabled: !row.copied
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

        Item {
            id: copyButton
            width: 26
            height: 26
            opacity: row.hovering ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            HoverRegion { id: copyHover; anchors.fill: parent }
            LucideIcon {
                anchors.centerIn: parent
                width: 10
                height: 10
                paths: Lucide.copy2
                size: 10
                weight: 1.9
                color: DS.textTertiary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: ClipboardManager.copy(row.itemId)
            }
            ToolTipText { shown: copyHover.hovered && row.hovering; text: qsTr("Copy") }
        }
        Item { width: 6; height: 1 }
        DestructiveIconButton {
            icon: Lucide.trash
            size: 26
            fullStrength: row.hovering
            help: qsTr("Delete from history")
            onClicked: ClipboardManager.deleteItem(row.itemId)
        }
    }

    LucideIcon {
        anchors.centerIn: trailing
        width: 13
        height: 13
        paths: Lucide.check
        size: 13
        weight: 2.6
        color: DS.batteryGreen
        opacity: row.copied ? 1 : 0
        scale: row.copied ? 1 : 0.8
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Behavior on scale { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
}
