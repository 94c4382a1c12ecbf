import QtQuick
import Tavro
import "../theme"

// One message of a direct conversation (`msg-row`, `grouped` when it
// follows its author's message within five minutes): the avatar and header,
// or only the text when grouped.
Rectangle {
    id: row
    objectName: "msg-row"
    required property var model
    readonly property bool grouped: model.grouped

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: Math.max(grouped ? 0 : 36 + 2, body.height) + (grouped ? 2 : 6) + Theme.msgGap
    color: hover.hovered ? Theme.bgHover : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: model.authorName + ", " + timeText.text + ": " + model.content

    HoverHandler { id: hover }

    Avatar {
        objectName: "msg-avatar"
        visible: !row.grouped
        x: 16
        y: 3 + 2
        width: 36
        height: 36
        name: row.model.authorName
        letterSize: 14
    }
    Item {
        objectName: "msg-avatar-spacer"
        visible: row.grouped
        x: 16
        width: 36
        height: 1
    }

    Column {
        id: body
        objectName: "msg-body"
        x: 64
        y: row.grouped ? 1 : 3
        width: parent.width - 64 - 16

        Row {
            objectName: "msg-header"
            visible: !row.grouped
            spacing: 8
            bottomPadding: 2
            Text {
                id: author
                objectName: "msg-author"
                text: row.model.authorName
                textFormat: Text.PlainText
                color: Theme.text1
                font.family: Theme.fontUi
                font.pixelSize: 13
                font.weight: Font.Bold
                lineHeightMode: Text.FixedHeight
                lineHeight: 13 * Theme.bodyLineHeight
            }
            Text {
                id: timeText
                objectName: "msg-time"
                anchors.baseline: author.baseline
                text: Rules.timeOfDay(row.model.createdAt)
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
            }
        }
        Text {
            objectName: "msg-content"
            width: parent.width
            text: Links.styledText(row.model.content)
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
    }
}
