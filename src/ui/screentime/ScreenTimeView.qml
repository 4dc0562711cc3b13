pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The screen-time module: today's time by category around a ring with the day's total in its
// middle and the switch count below, the categories with their times, and the four most used
// applications with icons, bars and times. It only reads the tracker, which publishes every 30 s
// and at each switch.
Item {
    id: view
    objectName: "screenTime"

    EmptyStateView {
        objectName: "screenTimeEmpty"
        anchors.fill: parent
        visible: !ScreenTimeTracker.hasUsage
        systemName: "chart.pie"
        title: qsTr("No usage yet today")
        subtitle: ScreenTimeTracker.emptyText
    }

    Row {
        objectName: "screenTimeFilled"
        anchors.fill: parent
        visible: ScreenTimeTracker.hasUsage
        spacing: 16

        Column {
            id: left
            spacing: 8

            UsageDonut {
                id: donut
                objectName: "usageDonut"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 100
                lineWidth: 13
                segments: ScreenTimeTracker.donutSegments
                // The ring moves only when the number of categories changes; the item decides.
                onTransitionBegan: {
                    if (DS.reduceMotion) {
                        ringMove.stop()
                        donut.progress = 1
                    } else {
                        ringMove.restart()
                    }
                }
                NumberAnimation {
                    id: ringMove
                    target: donut
                    property: "progress"
                    from: 0
                    to: 1
                    duration: 500
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }

                Column {
                    anchors.centerIn: parent
                    spacing: 1
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: ScreenTimeTracker.totalText
                        pixelSize: 19
                        font.weight: Font.DemiBold
                        color: DS.textPrimary
                    }
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("today")
                        pixelSize: 9
                        font.weight: Font.Medium
                        font.letterSpacing: 0.5
                        color: DS.textTertiary
                    }
                }
            }
            HalynText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: ScreenTimeTracker.switchesText
                pixelSize: 9.5
                color: DS.textTertiary
            }
        }

        Flickable {
            id: scroller
            width: parent.width - left.width - parent.spacing
            height: parent.height
            contentWidth: width
            contentHeight: lists.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: lists
                width: scroller.width

                SectionLabel {
                    width: lists.width
                    title: qsTr("By category")
                }
                Item { width: 1; height: 6 }
                Repeater {
                    model: ScreenTimeTracker.categories
                    delegate: RowLayout {
                        id: categoryRow
                        required property string name
                        required property color color
                        required property string duration
                        width: lists.width
                        height: 18
                        spacing: 7
                        Rectangle {
                            Layout.preferredWidth: 7
                            Layout.preferredHeight: 7
                            radius: 3.5
                            color: categoryRow.color
                        }
                        HalynText {
                            text: categoryRow.name
                            pixelSize: 10.5
                            color: DS.textSecondary
                        }
                        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                        HalynText {
                            text: categoryRow.duration
                            pixelSize: 10
                            font.family: "monospace"
                            color: DS.textTertiary
                        }
                    }
                }

                Item { width: 1; height: 8 }
                SectionLabel {
                    width: lists.width
                    title: qsTr("App ranking")
                }
                Item { width: 1; height: 6 }
                Repeater {
                    model: ScreenTimeTracker.ranking
                    delegate: RowLayout {
                        id: appRow
                        required property string name
                        required property string iconName
                        required property color color
                        required property real seconds
                        required property string duration
                        width: lists.width
                        height: 21
                        spacing: 8
                        // Stays empty without a word when the theme lacks the icon, and keeps
                        // its place so names and bars line up.
                        RoundedImageItem {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                            opacity: hasImage ? 1 : 0
                            source: AppIcons.source(appRow.iconName)
                            radius: 0
                        }
                        HalynText {
                            Layout.preferredWidth: 64
                            text: appRow.name
                            pixelSize: 10.5
                            color: DS.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Item {
                            id: bar
                            Layout.fillWidth: true
                            Layout.preferredHeight: 6
                            Rectangle {
                                height: parent.height
                                width: ScreenTimeTracker.barWidth(bar.width, appRow.seconds)
                                radius: height / 2
                                color: appRow.color
                            }
                        }
                        HalynText {
                            Layout.preferredWidth: 40
                            text: appRow.duration
                            pixelSize: 9.5
                            font.family: "monospace"
                            color: DS.textTertiary
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
            }
        }
    }
}
