import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// One message of a channel (`MessageItem`): the reference to the message it
// answers, the `msg-row` with avatar, author, time, "(edited)", the content
// (or the edit box) and the reactions; under the pointer the action bar, and
// the reaction strip while open. Rows of a list: light, nothing is made
// until it is needed.
Item {
    id: messageItem
    objectName: "message-item"
    required property var model
    required property ChannelViewModel view
    readonly property string messageId: model.id
    readonly property bool own: model.authorId === Session.userId && Session.userId !== ""
    readonly property bool editing: view.editingMessageId === messageId
    readonly property bool stripOpen: view.stripMessageId === messageId
    readonly property bool hovered: hover.hovered
    readonly property Item row: row
    // "Report" on someone else's message: the view opens the report dialog.
    signal reportWanted()

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: replyRef.height + row.height + Theme.msgGap
    Accessible.role: Accessible.ListItem
    Accessible.name: model.authorName + ", " + timeText.text + ": " + model.content

    HoverHandler { id: hover }

    Item {
        id: replyRef
        objectName: "msg-reply-ref"
        visible: messageItem.model.isReply
        x: 64
        width: parent.width - 64 - 16
        height: visible ? 18 + 3 : 0

        Rectangle {
            width: 2
            height: 18
            color: Theme.borderHi
        }
        Row {
            x: 10
            height: 18
            spacing: 6
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                visible: status === Image.Ready
                sourceSize: Qt.size(14, 14)
                asynchronous: true
                source: messageItem.model.isReply ? Images.picture(messageItem.model.replyTo.author.avatarUrl, 0.5) : ""
            }
            Text {
                objectName: "msg-reply-author"
                anchors.verticalCenter: parent.verticalCenter
                text: messageItem.model.isReply ? messageItem.model.replyTo.author.displayName : ""
                textFormat: Text.PlainText
                color: Theme.accentBright
                font.family: Theme.fontMono
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "msg-reply-text"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(300, implicitWidth)
                text: messageItem.model.isReply ? Rules.excerpt(messageItem.model.replyTo.content, 80) : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: replyHover.hovered ? Theme.text2 : Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 12
            }
        }
        HoverHandler { id: replyHover }
    }

    Rectangle {
        id: row
        objectName: "msg-row"
        y: replyRef.height
        width: parent.width
        height: Math.max(36 + 2, body.height) + 6
        color: messageItem.hovered ? Theme.bgHover : "transparent"

        Avatar {
            objectName: "msg-avatar"
            x: 16
            y: 3 + 2
            width: 36
            height: 36
            gradient: true
            name: messageItem.model.authorName
            source: messageItem.model.authorAvatar
            letterSize: 14
        }

        Column {
            id: body
            objectName: "msg-body"
            x: 64
            y: 3
            width: parent.width - 64 - 16

            Row {
                objectName: "msg-header"
                spacing: 8
                bottomPadding: 2
                Text {
                    id: author
                    objectName: "msg-author"
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 13 * Theme.bodyLineHeight
                    text: messageItem.model.authorName
                    textFormat: Text.PlainText
                    color: messageItem.model.authorColor !== "" ? messageItem.model.authorColor : Theme.text1
                    font.family: Theme.fontUi
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    font.underline: authorHover.hovered
                    HoverHandler { id: authorHover }
                }
                Text {
                    id: timeText
                    objectName: "msg-time"
                    anchors.baseline: author.baseline
                    text: Rules.timeOfDay(messageItem.model.createdAt)
                    textFormat: Text.PlainText
                    color: Theme.text3
                    font.family: Theme.fontMono
                    font.pixelSize: 11
                }
                Text {
                    objectName: "msg-edited"
                    visible: messageItem.model.edited
                    anchors.baseline: author.baseline
                    text: "(edited)"
                    textFormat: Text.PlainText
                    color: Theme.text3
                    font.family: Theme.fontMono
                    font.pixelSize: 10
                    font.italic: true
                    font.weight: Font.Light
                }
            }

            Text {
                objectName: "msg-content"
                visible: !messageItem.editing
                width: parent.width
                // The text as typed (escaped), only addresses the link rule
                // allows made into links.
                text: Links.styledText(messageItem.model.content)
                textFormat: Text.StyledText
                linkColor: Theme.accentBright
                onLinkActivated: link => Links.open(link)
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                color: Theme.text1
                font.family: Theme.fontMsg
                font.pixelSize: Theme.msgSize
                lineHeightMode: Text.FixedHeight
                lineHeight: Theme.msgSize * 1.6
            }

            Loader {
                objectName: "msg-edit-slot"
                active: messageItem.editing
                visible: active
                width: parent.width
                sourceComponent: EditBox {
                    original: messageItem.model.content
                    onSave: text => messageItem.view.saveEdit(messageItem.messageId, text)
                    onCancel: messageItem.view.cancelEdit()
                }
            }

            Flow {
                objectName: "msg-reactions"
                visible: messageItem.model.reactions.length > 0
                width: parent.width
                topPadding: 4
                spacing: 4
                Repeater {
                    model: messageItem.model.reactions
                    ReactionPill {
                        required property var modelData
                        emoji: modelData.emoji
                        userIds: modelData.userIds
                        reacted: modelData.userIds.indexOf(Session.userId) >= 0
                        onClicked: messageItem.view.toggleReaction(messageItem.messageId, emoji)
                    }
                }
            }

            Loader {
                active: messageItem.stripOpen
                visible: active
                width: parent.width
                sourceComponent: EmojiStrip {
                    emojis: messageItem.view.quickReactions
                    onChosen: emoji => messageItem.view.toggleReaction(messageItem.messageId, emoji)
                }
            }
        }

        Loader {
            objectName: "msg-actions-slot"
            active: messageItem.hovered
            anchors.right: parent.right
            anchors.rightMargin: 16
            z: 10
            sourceComponent: MessageActions {
                own: messageItem.own
                onReact: messageItem.view.toggleStrip(messageItem.messageId)
                onReply: messageItem.view.replyTo(messageItem.messageId)
                onEdit: messageItem.view.startEdit(messageItem.messageId)
                onRemove: messageItem.view.deleteMessage(messageItem.messageId)
                onReport: messageItem.reportWanted()
            }
        }
    }
}
