import QtQuick
import QtQuick.Controls.Basic

// class `field` with a text area: the labelled many-line variant of Field.
// Its height is `areaHeight`; the grip at the bottom right corner drags it
// taller or shorter (never wider). `maximumLength` cuts longer text, counted
// in UTF-16 units as a text field does.
FieldGroup {
    id: field

    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias readOnly: area.readOnly
    property int maximumLength: -1
    property real areaHeight: 80
    readonly property alias input: area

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

        onTextChanged: {
            if (field.maximumLength >= 0 && length > field.maximumLength) {
                const cursor = Math.min(cursorPosition, field.maximumLength);
                text = text.substring(0, field.maximumLength);
                cursorPosition = cursor;
            }
        }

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
                field.areaHeight = Math.max(area.implicitHeight, startHeight + y - startY);
            }
        }
    }
}
