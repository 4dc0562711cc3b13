pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The pull-request module of the Dev hub: the open pull requests that involve the user on
// GitHub with their CI state, refreshed every 90 s while shown. What to show is the view
// model's; every action goes to it.
Item {
    id: root
    objectName: "codeHostingView"
    property NotchViewModel vm: null

    readonly property CodeHostingViewModel model: pulls

    CodeHostingViewModel {
        id: pulls
        vm: root.vm
        shown: root.visible
    }

    component MessageScreen: Item {
        id: message
        property var icon: Lucide.pr
        property string title
        property string subtitle
        property string button
        signal pressed()
        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: 6
            LucideIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 22; height: 22; size: 22; weight: 1.5
                paths: message.icon
                color: DS.textTertiary
            }
            HalynText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: message.title
                pixelSize: 12.5
                font.weight: Font.DemiBold
                color: DS.textSecondary
            }
            HalynText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Looks.balancedWidth(text, font, Math.min(290, message.width))
                text: message.subtitle
                pixelSize: 10.5
                color: DS.textTertiary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: message.button.length > 0
                width: buttonLabel.implicitWidth
                height: buttonLabel.implicitHeight + 2
                HalynText {
                    id: buttonLabel
                    objectName: "messageButton"
                    anchors.bottom: parent.bottom
                    text: message.button
                    pixelSize: 11
                    font.weight: Font.DemiBold
                    color: DS.Accent.glances
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: message.pressed()
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        SectionLabel {
            Layout.fillWidth: true
            title: qsTr("Pull requests")
            count: pulls.count
            Item {
                objectName: "refreshButton"
                implicitWidth: 22
                implicitHeight: 22
                LucideIcon {
                    anchors.centerIn: parent
                    width: 13; height: 13; size: 13; weight: 1.9
                    paths: Lucide.refresh
                    color: DS.textSecondary
                }
                HoverRegion { id: refreshHover; anchors.fill: parent }
                HelpText { shown: refreshHover.hovered; text: qsTr("Refresh") }
                MouseArea {
                    anchors.fill: parent
                    onClicked: pulls.refreshNow()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                objectName: "spinner"
                anchors.centerIn: parent
                width: 16
                height: 16
                visible: pulls.content === CodeHostingViewModel.Spinner
                FrameTimeline {
                    id: clock
                    interval: 1 / 30
                    paused: !parent.visible
                }
                ArcStrokeItem {
                    anchors.fill: parent
                    color: Qt.rgba(1, 1, 1, 0.14)
                    lineWidth: 2
                }
                ArcStrokeItem {
                    anchors.fill: parent
                    fraction: 0.28
                    color: DS.textSecondary
                    lineWidth: 2
                    roundCaps: true
                    rotation: (clock.time % 1) * 360
                }
            }

            MessageScreen {
                objectName: "messageScreen"
                anchors.fill: parent
                visible: pulls.content === CodeHostingViewModel.NeedsToken
                         || pulls.content === CodeHostingViewModel.Error
                         || pulls.content === CodeHostingViewModel.AllClear
                         || pulls.content === CodeHostingViewModel.KeyringLocked
                         || pulls.content === CodeHostingViewModel.KeyringUnavailable
                         || pulls.content === CodeHostingViewModel.WaitingForKeyring
                icon: pulls.content === CodeHostingViewModel.AllClear ? Lucide.check
                    : pulls.content === CodeHostingViewModel.KeyringLocked
                      || pulls.content === CodeHostingViewModel.WaitingForKeyring ? Lucide.key : Lucide.pr
                title: pulls.messageTitle
                subtitle: pulls.messageSubtitle
                button: pulls.messageButton
                onPressed: pulls.pressMessageButton()
            }

            // Why a pull request did not open in the browser, with its link.
            HalynText {
                id: openProblem
                objectName: "prOpenProblem"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: prList.visible && text.length > 0
                wrapMode: Text.Wrap
                text: pulls.openProblem
                pixelSize: 10
                color: DS.textTertiary
            }

            Flickable {
                id: prList
                objectName: "prList"
                anchors.fill: parent
                anchors.bottomMargin: openProblem.visible ? openProblem.height + 4 : 0
                visible: pulls.content === CodeHostingViewModel.List
                contentWidth: width
                contentHeight: list.implicitHeight + 4
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: list
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: pulls.rows
                        delegate: DepthCard {
                            id: row
                            required property int index
                            required property string title
                            required property string detail
                            required property int badge
                            objectName: "prRow:" + index
                            width: list.width
                            radius: 11
                            implicitHeight: rowLayout.implicitHeight + 18
                            RowLayout {
                                id: rowLayout
                                anchors.fill: parent
                                anchors.leftMargin: 11
                                anchors.rightMargin: 11
                                anchors.topMargin: 9
                                anchors.bottomMargin: 9
                                spacing: 10
                                LucideIcon {
                                    Layout.preferredWidth: 15; Layout.preferredHeight: 15
                                    size: 15; weight: 1.9
                                    paths: Lucide.pr
                                    color: DS.textSecondary
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 1
                                    HalynText {
                                        Layout.fillWidth: true
                                        text: row.title
                                        textFormat: Text.PlainText
                                        pixelSize: 12.5
                                        font.weight: Font.Medium
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    HalynText {
                                        Layout.fillWidth: true
                                        text: row.detail
                                        textFormat: Text.PlainText
                                        pixelSize: 10
                                        font.family: "monospace"
                                        color: DS.textSecondary
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                                Item {
                                    objectName: "ciBadge"
                                    Layout.leftMargin: 6
                                    visible: row.badge !== CodeHostingViewModel.None
                                    implicitWidth: 13
                                    implicitHeight: 13
                                    Rectangle {
                                        anchors.centerIn: parent
                                        visible: row.badge === CodeHostingViewModel.Running
                                        width: 11; height: 11; radius: 5.5
                                        color: Qt.rgba(DS.warningOrange.r, DS.warningOrange.g, DS.warningOrange.b, 0.3)
                                    }
                                    Rectangle {
                                        anchors.centerIn: parent
                                        visible: row.badge === CodeHostingViewModel.Running
                                        width: 7; height: 7; radius: 3.5
                                        color: DS.warningOrange
                                    }
                                    LucideIcon {
                                        anchors.centerIn: parent
                                        visible: row.badge === CodeHostingViewModel.Passed
                                                 || row.badge === CodeHostingViewModel.Failed
                                        readonly property bool passed: row.badge === CodeHostingViewModel.Passed
                                        width: passed ? 13 : 12; height: width; size: width; weight: 2.6
                                        paths: passed ? Lucide.check : Lucide.x
                                        color: passed ? DS.batteryGreen : DS.recordingRed
                                    }
                                }
                                LucideIcon {
                                    Layout.preferredWidth: 13; Layout.preferredHeight: 13
                                    size: 13; weight: 1.9
                                    paths: Lucide.link
                                    color: DS.textTertiary
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: pulls.openRow(row.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
