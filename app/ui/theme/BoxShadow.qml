import QtQuick
import Qt5Compat.GraphicalEffects

// One box shadow (Theme.shadowSm, shadowMd, shadowLg or a layer of
// glowAccent) cast by `target`, a rectangle with corner radius `radius`.
// Declare it as a sibling before the target so it is drawn behind it.
RectangularGlow {
    id: glow
    property Item target
    property var shadow: Theme.shadowMd
    property real radius: 0

    x: target ? target.x + shadow.x : 0
    y: target ? target.y + shadow.y : 0
    width: target ? target.width : 0
    height: target ? target.height : 0
    visible: target !== null && target.visible
    glowRadius: shadow.blur
    spread: shadow.spread
    color: shadow.color
    cornerRadius: radius + glowRadius
}
