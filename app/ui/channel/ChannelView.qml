import QtQuick
import Tavro
import "../theme"
import "../reports"

// `ChannelView`, class `chat-area`: the channel's header, its messages (the
// welcome block while it has none), who is typing and the composer. The
// composer's text and reply target stay when the channel changes.
Rectangle {
    id: view
    objectName: "chat-area"
    property string channelId
    readonly property ChannelViewModel model: ChannelViewModel {
        workspace: Workspace
        session: Session
        timers: Timers
        channelId: view.channelId
    }

    color: Theme.bgBase
    Accessible.role: Accessible.Pane
    Accessible.name: "#" + model.name

    // A press anywhere but on the row with the open reaction strip closes it.
    property Item stripRow: null
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: {
            if (!active || !view.stripRow) return;
            const p = view.stripRow.mapFromItem(null, point.scenePosition);
            if (p.x < 0 || p.y < 0 || p.x > view.stripRow.width || p.y > view.stripRow.height)
                view.model.closeStrip();
        }
    }

    ReportDialog { id: report }

    Text {
        objectName: "channel-not-found"
        visible: !view.model.known
        anchors.centerIn: parent
        text: "Channel not found"
        textFormat: Text.PlainText
        color: Theme.text3
        font.family: Theme.fontUi
        font.pixelSize: 14
    }

    Item {
        anchors.fill: parent
        visible: view.model.known

        ChatHeader {
            id: header
            width: parent.width
            icon: view.model.announcement ? "📢" : "#"
            name: view.model.name
            topic: view.model.topic
        }

        ConversationList {
            id: list
            y: header.height
            width: parent.width
            height: parent.height - y - typing.height - composer.height
            model: view.model.messages
            hasOlder: view.model.hasOlder
            loadingOlder: view.model.loadingOlder
            onOlderWanted: view.model.loadOlder()
            delegate: MessageItem {
                view: view.model
                onStripOpenChanged: if (stripOpen) view.stripRow = row
                onReportWanted: report.openFor("message", messageId, model.authorName)
            }
        }

        Column {
            objectName: "messages-empty"
            visible: view.model.empty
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
                text: "Welcome to #" + view.model.name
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
                text: view.model.topic !== "" ? view.model.topic : "This is the beginning of this channel."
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
            text: view.model.typingText
        }

        Composer {
            id: composer
            anchors.bottom: parent.bottom
            width: parent.width
            height: implicitHeight
            model: view.model.composer
            placeholder: "Message #" + view.model.name
        }
    }
}
