import QtQuick
import Halyn

// Leading wing of a download in progress: the ring when its size is known, else the spinner.
Item {
    width: 16
    height: 16

    DownloadRing {
        objectName: "ring"
        anchors.centerIn: parent
        visible: DownloadManager.hasKnownTotal
        fraction: DownloadManager.ringArc
    }
    Loader {
        objectName: "spinner"
        anchors.centerIn: parent
        // Made only while shown, so its clock runs only then.
        active: !DownloadManager.hasKnownTotal
        sourceComponent: DownloadSpinner {}
    }
}
