import QtQuick
import "../theme"

// class `mobile-backdrop`: darkens the window behind an open drawer on narrow
// windows; a press closes the drawers.
Rectangle {
    id: backdrop
    objectName: "mobile-backdrop"
    property bool shown: false // the `visible` class
    signal closeRequested()

    z: 199
    color: Theme.cssColor("#00000060")
    visible: Theme.narrow && opacity > 0
    opacity: shown && Theme.narrow ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    MouseArea {
        anchors.fill: parent
        enabled: backdrop.shown
        onPressed: backdrop.closeRequested()
    }
}
