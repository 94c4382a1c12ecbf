import QtQuick
import QtQuick.Layouts

// class `field`: a label above one control (its child), the group as wide
// as its parent and 14 pixels of space below. Field, FieldArea and
// FieldSelect are the ready-made groups; use this one for other controls.
FocusScope {
    id: group
    objectName: "field"
    property string label: ""
    default property alias control: column.data
    readonly property real spaceBelow: 14

    width: parent ? parent.width : implicitWidth
    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: column.implicitHeight + spaceBelow

    Column {
        id: column
        width: parent.width
        spacing: 6

        FieldLabel {
            text: group.label
        }
    }
}
