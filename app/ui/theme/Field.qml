import QtQuick

// class `field` with a one-line text field: the label and `input` (a
// TextField) with the common properties passed through; focusing the group
// focuses the input.
FieldGroup {
    id: field

    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias readOnly: input.readOnly
    property alias maximumLength: input.maximumLength
    property alias validator: input.validator
    property alias inputMethodHints: input.inputMethodHints
    readonly property alias input: input
    signal accepted()

    FieldTextInput {
        id: input
        width: parent.width
        focus: true
        label: field.label
        onAccepted: field.accepted()
    }
}
