import QtQuick
import Tavro
import "../theme"
import "../reports"

// `ChannelView`, class `chat-area`: the channel's header, its messages (the
// welcome block while it has none), who is typing and the composer. The
// composer's text and reply target stay when the channel changes.
Rectangle {
    id: channelView
    objectName: "chat-area"
    property string channelId
    readonly property ChannelViewModel model: ChannelViewModel {
        workspace: Workspace
        session: Session
        timers: Timers
        channelId: channelView.channelId
    }

    color: Theme.bgBase
    Accessible.role: Accessible.Pane
    Accessible.name: "#" + model.name

    // A press anywhere but on the row with the open reaction strip closes it.
    property Item stripRow: null
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: {
            if (!active || !channelView.stripRow) return;
            const p = channelView.stripRow.mapFromItem(null, point.scenePosition);
            if (p.x < 0 || p.y < 0 || p.x > channelView.stripRow.width || p.y > channelView.stripRow.height)
                channelView.model.closeStrip();
        }
    }

    ReportDialog { id: report }

    Text {
        objectName: "channel-not-found"
        visible: !channelView.model.known
        anchors.centerIn: parent
        text: "Channel not found"
        textFormat: Text.PlainText
        color: Theme.text3
        font.family: Theme.fontUi
        font.pixelSize: 14
    }

    Item {
        anchors.fill: parent
        visible: channelView.model.known

        ChatHeader {
            id: header
            width: parent.width
            icon: channelView.model.announcement ? "📢" : "#"
            name: channelView.model.name
            topic: channelView.model.topic
        }

        ConversationList {
            id: list
            y: header.height
            width: parent.width
            height: parent.height - y - typing.height - composer.height
            model: channelView.model.messages
            hasOlder: channelView.model.hasOlder
            loadingOlder: channelView.model.loadingOlder
            onOlderWanted: channelView.model.loadOlder()
            delegate: MessageItem {
                view: channelView.model
                onStripOpenChanged: if (stripOpen) channelView.stripRow = row
                onReportWanted: report.openFor("message", messageId, model.authorName)
            }
        }

        Column {
            objectName: "messages-empty"
            visible: channelView.model.empty
            anchors.centerIn: list
            width: Math.min(parent.width - 32, 480)
            spacing: 8
            Text {
                objectName: "messages-empty-icon"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "#"
                textFormat: Text.PlainText
                opacity: 0.3
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 48
            }
            Text {
                objectName: "messages-empty-text"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Welcome to #" + channelView.model.name
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontUi
                font.pixelSize: 16
            }
            Text {
                objectName: "messages-empty-sub"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: channelView.model.topic !== "" ? channelView.model.topic : "This is the beginning of this channel."
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 12
            }
        }

        TypingBar {
            id: typing
            objectName: "typing-bar"
            anchors.bottom: composer.top
            width: parent.width
            height: 18
            text: channelView.model.typingText
        }

        Composer {
            id: composer
            anchors.bottom: parent.bottom
            width: parent.width
            height: implicitHeight
            model: channelView.model.composer
            placeholder: "Message #" + channelView.model.name
        }
    }
}
