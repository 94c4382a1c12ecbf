import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// class `field`: a labelled one-line text field, 14 pixels of space below.
// The field itself is `input` (a TextField); the common properties are
// passed through; focusing the group focuses the input.
FocusScope {
    id: field
    objectName: "field"

    property string label: ""
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias readOnly: input.readOnly
    property alias maximumLength: input.maximumLength
    property alias validator: input.validator
    property alias inputMethodHints: input.inputMethodHints
    readonly property alias input: input
    readonly property real spaceBelow: 14

    signal accepted()

    width: parent ? parent.width : implicitWidth
    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: column.implicitHeight + spaceBelow

    Column {
        id: column
        width: parent.width
        spacing: 6

        FieldLabel {
            id: caption
            text: field.label
        }
        FieldTextInput {
            id: input
            width: parent.width
            focus: true
            Accessible.name: field.label
            onAccepted: field.accepted()
        }
    }
}
