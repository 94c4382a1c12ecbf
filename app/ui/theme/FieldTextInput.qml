import QtQuick
import QtQuick.Controls.Basic

// The one-line text field of a `field` group: --bg-input, --font-mono 13,
// padding 10 14, --text-3 placeholder, --accent focus edge and ring.
// `label` is what screen readers call it (the group's label in a Field).
TextField {
    id: input
    objectName: "field-input"
    property string label: ""
    // Password fields get it too, through ui/theme/theme_accessibility.h.
    Accessible.name: label

    font.family: Theme.fontMono
    font.pixelSize: 13
    color: Theme.text1
    placeholderTextColor: Theme.text3
    selectionColor: Theme.selectionColor
    selectedTextColor: Theme.selectedTextColor
    selectByMouse: true
    passwordCharacter: "•"
    topPadding: 11
    bottomPadding: 11
    leftPadding: 15
    rightPadding: 15

    background: FieldFrame {
        implicitWidth: 200
        focused: input.activeFocus
    }
}
