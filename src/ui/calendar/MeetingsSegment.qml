pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// What is coming up: the "Upcoming" header with Add / Close, the add or edit form, and the
// rows (or the empty state, or the card that opens the calendars folder). Self-contained: a
// host gives it the panel's `vm` so composing keeps the panel open.
Item {
    id: root
    objectName: "meetingsSegment"
    property NotchViewModel vm: null
    readonly property MeetingsSegmentState segment: MeetingsSegmentState {
        vm: root.vm
    }

    // Escape closes the form (after its day page), not the panel.
    EscapeTaker {
        item: root
        active: root.segment.composing
        onEscaped: root.segment.toggleComposer()
    }

    Column {
        id: column
        anchors.fill: parent
        spacing: 7

        SectionLabel {
            id: header
            width: parent.width
            height: 20
            title: qsTr("Upcoming")
            count: root.segment.headerCount >= 0 ? root.segment.headerCount : undefined

            Item {
                id: headerButton
                objectName: "composerButton"
                implicitWidth: headerRow.implicitWidth + 18
                implicitHeight: 20
                RoundedSurface {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.08)
                }
                Row {
                    id: headerRow
                    anchors.centerIn: parent
                    spacing: 3
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9; height: 9; size: 9; weight: 2.4
                        paths: root.segment.composing ? Lucide.x : Lucide.plus
                        color: DS.textSecondary
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.segment.headerButtonText
                        pixelSize: 10
                        font.weight: Font.DemiBold
                        color: DS.textSecondary
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.segment.toggleComposer()
                }
            }
        }

        // The form scrolls where the segment is shorter than it (its day page is).
        Flickable {
            id: composer
            objectName: "composerScroll"
            width: parent.width
            height: Math.min(contentHeight, column.height - header.height - column.spacing)
            visible: composing.form !== null
            contentWidth: width
            contentHeight: composing.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // A new form object (another meeting, or a new blank form) gets a new view.
            Loader {
                id: composing
                width: composer.width
                readonly property AddMeetingFormState form: root.segment.form
                onFormChanged: load()
                Component.onCompleted: load()
                function load() {
                    if (form)
                        setSource(Qt.resolvedUrl("AddMeetingForm.qml"), { form: form })
                    else
                        source = ""
                }
            }
        }
        // Shown while the form is cut, so a cut form reads as one that scrolls.
        FlickIndicator {
            flickable: composer
            active: composer.movingVertically || composer.contentHeight > composer.height
        }

        Item {
            id: content
            width: parent.width
            height: Math.max(0, column.height - header.height - column.spacing
                                - (composer.visible ? composer.height + column.spacing : 0))
            visible: root.segment.content !== MeetingsSegmentState.None

            ListView {
                id: list
                objectName: "eventList"
                anchors.fill: parent
                anchors.bottomMargin: listProblem.visible ? listProblem.height + 4 : 0
                visible: root.segment.content === MeetingsSegmentState.List
                clip: true
                spacing: 5
                boundsBehavior: Flickable.StopAtBounds
                model: MeetingManager.upcomingList
                delegate: EventRow {
                    width: ListView.view.width
                    segment: root.segment
                }
            }

            // Why a row's Join did not open, with its link.
            HalynText {
                id: listProblem
                objectName: "listOpenProblem"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: list.visible && text.length > 0
                wrapMode: Text.Wrap
                text: root.segment.meetings ? root.segment.meetings.openProblem : ""
                pixelSize: 10
                color: DS.textTertiary
            }

            Item {
                objectName: "accessCard"
                anchors.fill: parent
                visible: root.segment.content === MeetingsSegmentState.AccessCard
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 260)
                    spacing: 6
                    LucideIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 22; height: 22; size: 22; weight: 1.6
                        paths: Lucide.calendar
                        color: DS.textTertiary
                    }
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.segment.accessTitle
                        pixelSize: 12.5
                        font.weight: Font.DemiBold
                        color: DS.textSecondary
                    }
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Looks.balancedWidth(text, font, parent.width)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: qsTr("Add a calendar folder to see your meetings here. You can still add meetings manually with +.")
                        pixelSize: 10.5
                        color: DS.textTertiary
                    }
                    Item { width: 1; height: 2 }
                    HalynText {
                        objectName: "openFolderButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Open Folder →")
                        pixelSize: 10.5
                        font.weight: Font.DemiBold
                        color: DS.warningOrange
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.segment.openCalendarFolder()
                        }
                    }
                    HalynText {
                        objectName: "openProblem"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width
                        visible: text.length > 0
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.segment.meetings ? root.segment.meetings.openProblem : ""
                        pixelSize: 10
                        color: DS.textTertiary
                    }
                }
            }

            PlanEmpty {
                anchors.fill: parent
                visible: root.segment.content === MeetingsSegmentState.Empty
                icon: Lucide.calendar
                title: qsTr("Nothing Upcoming")
                subtitle: qsTr("Calendar meetings with a join link show here. Hit + to add one and paste a Zoom or Meet link.")
            }
        }
    }
}
