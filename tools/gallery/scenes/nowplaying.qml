import QtQuick
import Halyn
import Halyn.Ui

// The Now Playing module on the open panel's black body, at its size there (the lyrics and
// queue panes make the panel 24 pixels taller). See NowPlayingFixtures.cpp for the variants.
Item {
    width: 600
    height: 226

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "black"
    }
    // The root view clips the panel's content to its body, the artwork's bloom too.
    Item {
        anchors.fill: parent
        clip: true
        NowPlayingView {
            x: 20
            y: 12
            width: parent.width - 40
            height: parent.height - 24
            vm: nowPlayingFixture.vm
        }
    }
}
