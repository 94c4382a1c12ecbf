import QtQuick
import "../theme"

// A `field` of the sign-in forms, with the hint of its check below the input
// ("" shows none; screen readers hear it as an alert when it appears).
// inputName is the input's objectName ("login-email" …).
Item {
    id: root
    property alias label: field.label
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    property alias echoMode: field.echoMode
    property alias inputMethodHints: field.inputMethodHints
    property string inputName: ""
    property string hint: ""
    readonly property alias input: field.input
    signal accepted()

    width: parent ? parent.width : implicitWidth
    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight + (hintText.visible ? hintText.implicitHeight + 4 : 0)

    Field {
        id: field
        width: parent.width
        onAccepted: root.accepted()
    }
    Binding {
        target: field.input
        property: "objectName"
        value: root.inputName
    }
    Text {
        id: hintText
        objectName: root.inputName + "-hint"
        visible: root.hint !== ""
        y: field.height - field.spaceBelow + 4
        width: parent.width
        text: root.hint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.red
        font.family: Theme.fontMono
        font.pixelSize: 11
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
