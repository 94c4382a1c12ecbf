import QtQuick

// The keyboard focus mark of buttons, tabs and switches: a 2-pixel --accent
// outline with 2 pixels clear around the control's box, shown while `shown`
// (bind it to the control's visualFocus).
Rectangle {
    property bool shown: false
    property real boxRadius: 0
    objectName: "focus-ring"
    anchors.fill: parent
    anchors.margins: -4
    radius: boxRadius + 4
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
