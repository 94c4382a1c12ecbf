import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// class `field` holding a text area: the labelled many-line variant of
// Field. Its height is `areaHeight`; the grip at its bottom right corner
// drags it taller or shorter (never narrower or wider).
FocusScope {
    id: field
    objectName: "field"

    property string label: ""
    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias readOnly: area.readOnly
    property real areaHeight: 80
    readonly property real minimumAreaHeight: area.implicitHeight
    readonly property alias input: area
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
            text: field.label
        }
        TextArea {
            id: area
            objectName: "field-input"
            width: parent.width
            height: Math.max(field.areaHeight, implicitHeight)
            focus: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.family: Theme.fontMono
            font.pixelSize: 13
            color: Theme.text1
            placeholderTextColor: Theme.text3
            selectionColor: Theme.selectionColor
            selectedTextColor: Theme.selectedTextColor
            selectByMouse: true
            topPadding: 11
            bottomPadding: 11
            leftPadding: 15
            rightPadding: 15
            Accessible.name: field.label

            background: FieldFrame {
                focused: area.activeFocus
            }

            MouseArea {
                objectName: "field-resize-grip"
                width: 12
                height: 12
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                cursorShape: Qt.SizeVerCursor
                property real startY
                property real startHeight
                onPressed: mouse => {
                    startY = mapToItem(null, mouse.x, mouse.y).y;
                    startHeight = area.height;
                }
                onPositionChanged: mouse => {
                    const y = mapToItem(null, mouse.x, mouse.y).y;
                    field.areaHeight = Math.max(field.minimumAreaHeight, startHeight + y - startY);
                }
            }
        }
    }
}
