import QtQuick
import Halyn
import Halyn.Ui

// The closed notch with a download notice (see NoticeFixtures for the variants), cut to the
// notch's neighbourhood. "known" draws the wing views on a notch-black bar with a size the
// fixture gives.
Item {
    width: 580
    height: 56
    clip: true

    NotchRootView {
        visible: !noticeFixture.known
        x: (parent.width - width) / 2
        y: 0
        vm: noticeFixture.vm
    }
    Rectangle {
        visible: noticeFixture.known
        anchors.horizontalCenter: parent.horizontalCenter
        width: noticeFixture.vm.notchWidth + 2 * 86
        height: noticeFixture.vm.notchHeight
        radius: 10
        color: "black"
        DownloadRing {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            fraction: 0.62
        }
        HalynText {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "62%"
            pixelSize: 11.5
            font.weight: Font.DemiBold
            color: DS.textPrimary
        }
    }
}
