import QtQuick

// One box shadow (Theme.shadowSm, shadowMd, shadowLg or a layer of
// glowAccent) cast by `target`, a rectangle with corner radius `radius`.
// Declare it as a sibling before the target so it is drawn behind it. The
// shadow is a picture painted once per size, not an effect run every frame.
Image {
    id: glow
    property Item target
    property var shadow: Theme.shadowMd
    property real radius: 0

    readonly property real margin: shadow.spread + 1.5 * shadow.blur
    readonly property bool wanted: target !== null && target.visible && opacity > 0
                                   && target.width > 0 && target.height > 0

    x: target ? target.x + shadow.x - margin : 0
    y: target ? target.y + shadow.y - margin : 0
    width: target ? target.width + 2 * margin : 0
    height: target ? target.height + 2 * margin : 0
    visible: target !== null && target.visible
    sourceSize: Qt.size(width, height)
    smooth: false
    cache: true
    source: wanted
            ? "image://painted/shadow?w=" + target.width + "&h=" + target.height + "&r=" + radius
              + "&blur=" + shadow.blur + "&spread=" + shadow.spread
              + "&color=" + Theme.paintedColor(shadow.color)
            : ""
}
