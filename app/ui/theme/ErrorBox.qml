import QtQuick
import QtQuick.Layouts

// The red error box shared by `modal-error` and `error-banner`: the text
// (left-aligned, wrapping) and below it anything the view adds as children.
// Hidden while the text is empty, unless the view decides otherwise.
// Screen readers get the text as an alert: announced when the box shows,
// and again whenever the text changes while it is shown.
Item {
    id: error
    property string text: ""
    property real spaceAbove: 0
    property real spaceBelow: 0
    default property alias content: extra.data
    readonly property alias box: box
    readonly property alias label: label

    width: parent ? parent.width : implicitWidth
    Layout.fillWidth: true
    implicitWidth: label.implicitWidth + 30
    implicitHeight: spaceAbove + box.height + spaceBelow
    visible: text !== ""

    // The text last announced. A new one while shown is announced the way
    // screen readers expect alerts: the alert leaves and comes back (both in
    // one go, so nothing flickers and nothing loses focus).
    property string announced: ""
    onTextChanged: {
        if (announced !== "" && text !== "" && label.visible) {
            label.visible = false;
            label.visible = true;
        }
        announced = text;
    }

    Rectangle {
        id: box
        y: error.spaceAbove
        width: parent.width
        height: column.implicitHeight + 22
        radius: Theme.rSm
        color: Theme.cssColor("#ff4d6a14")
        border.width: 1
        border.color: Theme.cssColor("#ff4d6a33")

        Column {
            id: column
            x: 15
            y: 11
            width: parent.width - 30

            Text {
                id: label
                width: parent.width
                text: error.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.red
                font.family: Theme.fontMono
                font.pixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Column {
                id: extra
                width: parent.width
            }
        }
    }
}
