import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// class `compose-area` with its `compose-box`: the reply bar while replying,
// the growing text field and the send button. Enter sends, Shift+Enter
// breaks the line, other keys tell the model someone types. The text stays
// when the conversation changes; it clears once a send succeeds, and a
// failed send says why below the box.
Item {
    id: area
    objectName: "compose-area"
    required property ComposerModel model
    property string placeholder
    property string label: placeholder
    property string sendLabel: "Send message"
    property string sendTip: "Send (Enter)"
    readonly property alias input: input
    readonly property real padSide: Theme.narrow ? 8 : 16

    implicitHeight: box.height + (errorText.visible ? errorText.implicitHeight : 0) + (Theme.narrow ? 8 : 16)

    function focusInput() { input.forceActiveFocus(); }
    function send() {
        if (area.model.send(input.text)) input.forceActiveFocus();
    }

    Connections {
        target: area.model
        function onSent() { input.clear(); }
        function onFinished() { input.forceActiveFocus(); }
    }

    Rectangle {
        id: box
        objectName: "compose-box"
        x: area.padSide
        width: parent.width - 2 * area.padSide
        height: column.height
        color: Theme.bgRaised
        radius: Theme.rLg
        border.width: 1
        border.color: input.activeFocus || cancelReply.activeFocus || sendButton.activeFocus ? Theme.accent
                                                                                               : Theme.borderMid

        Column {
            id: column
            width: parent.width

            Item {
                objectName: "compose-reply-bar"
                visible: area.model.replying
                width: parent.width
                height: visible ? replyText.implicitHeight + 14 + 1 : 0

                Row {
                    id: replyText
                    objectName: "compose-reply-text"
                    x: 14
                    y: 7
                    width: parent.width - 28 - cancelReply.width - 8
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Replying to " + area.model.replyAuthor + ": " + area.model.replyExcerpt
                    ReplyPart { text: "Replying to " }
                    ReplyPart {
                        objectName: "compose-reply-author"
                        text: area.model.replyAuthor
                        color: Theme.accentBright
                        font.weight: Font.Bold
                    }
                    ReplyPart { text: ": " }
                    ReplyPart {
                        objectName: "compose-reply-excerpt"
                        text: area.model.replyExcerpt
                        width: Math.max(0, replyText.width - x)
                        elide: Text.ElideRight
                    }
                }
                AbstractButton {
                    id: cancelReply
                    objectName: "compose-cancel-reply"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: replyText.verticalCenter
                    hoverEnabled: true
                    Accessible.name: "Cancel reply"
                    onClicked: area.model.clearReply()
                    contentItem: Text {
                        text: "✕"
                        textFormat: Text.PlainText
                        color: cancelReply.hovered ? Theme.text1 : Theme.text3
                        font.pixelSize: 12
                    }
                    background: Item {}
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
            }

            Item {
                objectName: "compose-row"
                width: parent.width
                height: Math.max(inputScroll.height, sendButton.height) + 16

                ScrollView {
                    id: inputScroll
                    x: 10
                    y: 8
                    width: parent.width - 20 - 6 - sendButton.width
                    height: Math.min(200, input.implicitHeight)
                    ScrollBar.vertical: ThinScrollBar {}

                    TextArea {
                        id: input
                        objectName: "compose-input"
                        padding: 4
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        placeholderText: area.placeholder
                        placeholderTextColor: Theme.text3
                        color: Theme.text1
                        selectionColor: Theme.selectionColor
                        selectedTextColor: Theme.selectedTextColor
                        font.family: Theme.fontMsg
                        font.pixelSize: Theme.msgSize
                        enabled: !area.model.sending
                        background: null
                        Accessible.name: area.label
                        Keys.onPressed: event => {
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                    && !(event.modifiers & Qt.ShiftModifier)) {
                                event.accepted = true; // no line break
                                area.send();
                                return;
                            }
                            area.model.typed();
                        }
                    }
                }

                AbstractButton {
                    id: sendButton
                    objectName: "compose-btn"
                    readonly property bool send: true // class `send`
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    width: 32
                    height: 32
                    hoverEnabled: true
                    enabled: input.text.trim() !== "" && !area.model.sending
                    opacity: enabled ? 1 : 0.4
                    Accessible.name: area.sendLabel
                    ToolTip.visible: hovered && area.sendTip !== ""
                    ToolTip.text: area.sendTip
                    ToolTip.delay: 500
                    onClicked: area.send()
                    background: Rectangle {
                        radius: Theme.rSm
                        color: sendButton.hovered && sendButton.enabled ? Theme.accentBright : Theme.accent
                        FocusRing { shown: sendButton.visualFocus; boxRadius: Theme.rSm }
                    }
                    contentItem: Text {
                        text: "➤"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.white
                        font.pixelSize: 16
                    }
                }
            }
        }
    }

    component ReplyPart: Text {
        textFormat: Text.PlainText
        maximumLineCount: 1
        color: Theme.text2
        font.family: Theme.fontMono
        font.pixelSize: 12
    }

    Text {
        id: errorText
        objectName: "compose-error"
        anchors.top: box.bottom
        x: area.padSide + 4
        width: box.width - 8
        topPadding: 4
        visible: area.model.error !== ""
        text: area.model.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.red
        font.family: Theme.fontMono
        font.pixelSize: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
