import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `btn-icon` at 14 pixels, as sidebar headers use it: an emoji or
// glyph (drawn in the emoji face) with its tooltip, which is also its accessible name.
Btn {
    id: button
    property string tip
    variant: "icon"
    font.pixelSize: 14
    font.family: Theme.fontEmoji
    font.weight: Font.Normal
    Accessible.name: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500
}
