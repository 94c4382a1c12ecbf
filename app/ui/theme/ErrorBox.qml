import QtQuick
import QtQuick.Layouts

// The red error box shared by `modal-error` and `error-banner`: the text
// (left-aligned, wrapping) and below it anything the view adds as children.
// Hidden while the text is empty, unless the view decides otherwise.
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
            }
            Column {
                id: extra
                width: parent.width
            }
        }
    }
}
