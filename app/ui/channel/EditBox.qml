import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// The edit box of a message item: a one-line field with the text, focused
// when it opens; Enter or "Save" saves, Escape or "Cancel" leaves it.
Column {
    id: box
    objectName: "msg-edit-box"
    property string original
    signal save(string text)
    signal cancel()

    spacing: 6
    topPadding: 2
    bottomPadding: 2

    FieldTextInput {
        id: field
        objectName: "msg-edit-input"
        width: parent.width
        text: box.original
        Accessible.name: "Edit message"
        Component.onCompleted: {
            forceActiveFocus();
            cursorPosition = length;
        }
        Keys.onReturnPressed: event => {
            if (event.modifiers & Qt.ShiftModifier) return;
            box.save(text);
        }
        Keys.onEnterPressed: box.save(text)
        Keys.onEscapePressed: box.cancel()
    }
    Row {
        spacing: 6
        Btn {
            objectName: "msg-edit-cancel"
            variant: "ghost"
            small: true
            text: "Cancel"
            onClicked: box.cancel()
        }
        Btn {
            objectName: "msg-edit-save"
            variant: "primary"
            small: true
            text: "Save"
            onClicked: box.save(field.text)
        }
    }
}
