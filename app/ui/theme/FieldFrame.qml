import QtQuick

// The box behind a `field` input: --bg-input with a --border-mid edge; while
// `focused`, an --accent edge and a 3-pixel --accent-dim ring around it.
Item {
    id: frame
    objectName: "field-frame"
    property bool focused: false
    readonly property alias box: box

    Rectangle {
        objectName: "field-focus-ring"
        anchors.fill: parent
        anchors.margins: -3
        radius: Theme.rMd + 3
        color: Theme.accentDim
        visible: frame.focused
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: Theme.rMd
        color: Theme.bgInput
        border.width: 1
        border.color: frame.focused ? Theme.accent : Theme.borderMid
    }
}
