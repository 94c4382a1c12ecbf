import QtQuick

// The accent gradient of logos, community icons and avatar fallbacks: 135°
// from --accent to --cyan across a rounded box of corner radius `radius`.
// Children (initials, pictures) sit on top.
Item {
    id: root
    property real radius: 0

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.accent // until the painted gradient is there
        visible: fill.status !== Image.Ready
    }
    Image {
        id: fill
        anchors.fill: parent
        sourceSize: Qt.size(width, height)
        smooth: false
        source: root.width > 0 && root.height > 0
                ? "image://painted/gradient?w=" + root.width + "&h=" + root.height + "&r=" + root.radius
                  + "&from=" + Theme.paintedColor(Theme.accent) + "&to=" + Theme.paintedColor(Theme.cyan)
                : ""
    }
}
