import QtQuick
import QtQuick.Controls.Basic

// An OK/Cancel question before a destructive action: a small dialog with
// `title`, the question `text` and the buttons "Cancel" and "OK" (focused
// first, as the system prompt does). "OK" gives accepted(); "Cancel", "✕",
// Escape and a press outside give rejected(). Screen readers get a dialog
// named by the title, described by the question.
Modal {
    id: dialog
    objectName: "confirm-dialog"
    property string text: ""
    property string okText: "OK"
    signal accepted()
    signal rejected()
    property bool answered: false

    title: "Are you sure?"
    boxWidth: 400
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: answered = false
    onOpened: okButton.forceActiveFocus()
    onClosed: if (!answered) rejected()
    Component.onCompleted: box.Accessible.description = Qt.binding(() => dialog.text)

    Text {
        objectName: "confirm-text"
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.text2
        font.family: Theme.fontMono
        font.pixelSize: 13
        lineHeight: 1.6
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    footer: [
        Btn {
            objectName: "confirm-cancel"
            variant: "ghost"
            text: "Cancel"
            onClicked: dialog.close()
        },
        Btn {
            id: okButton
            objectName: "confirm-ok"
            variant: "danger"
            text: dialog.okText
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                dialog.answered = true;
                dialog.close();
                dialog.accepted();
            }
        }
    ]
}
