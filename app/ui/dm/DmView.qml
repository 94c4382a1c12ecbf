import QtQuick
import Tavro
import "../theme"
import "../channel"

// `DmView`, class `chat-area`: the conversation with one other user: the
// header with the peer, the messages (grouped by author), the start block
// of a new conversation, and the composer. The composer's text stays when
// the peer changes.
Rectangle {
    id: dmView
    objectName: "chat-area"
    property string userId
    readonly property DmViewModel model: DmViewModel {
        workspace: Workspace
        session: Session
        userId: dmView.userId
    }
    readonly property bool unknown: !model.peerKnown && !model.loading

    color: Theme.bgBase
    Accessible.role: Accessible.Pane
    Accessible.name: "DM with " + (model.peerKnown ? model.peerName : "…")

    Text {
        objectName: "user-not-found"
        visible: dmView.unknown
        anchors.centerIn: parent
        text: "User not found"
        textFormat: Text.PlainText
        color: Theme.text3
        font.family: Theme.fontUi
        font.pixelSize: 14
    }

    Item {
        anchors.fill: parent
        visible: !dmView.unknown

        ChatHeader {
            id: header
            width: parent.width
            icon: ""
            name: dmView.model.peerKnown ? dmView.model.peerName : "…"
            topic: dmView.model.peerKnown ? "@" + dmView.model.peerUsername : ""
            topicHidesWhenNarrow: false
            leading: Avatar {
                objectName: "dm-header-avatar"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                width: 28
                height: 28
                name: dmView.model.peerName
                fallback: "?"
                letterSize: 11
                StatusDot {
                    status: dmView.model.peerStatus
                    border.color: Theme.bgSurface
                    anchors { right: parent.right; bottom: parent.bottom; margins: -1 }
                }
            }
            Text {
                objectName: "dm-header-custom-status"
                visible: dmView.model.peerCustomStatus !== ""
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 4
                text: "· " + dmView.model.peerCustomStatus
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 12
            }
        }

        ConversationList {
            id: list
            y: header.height
            width: parent.width
            height: parent.height - y - composer.height
            model: dmView.model.messages
            delegate: DmMessageItem {}
        }

        Spinner {
            objectName: "dm-loading"
            visible: dmView.model.loading
            anchors.horizontalCenter: list.horizontalCenter
            y: list.y + 16 + 24
            width: 20
            height: 20
        }

        Column {
            objectName: "messages-empty"
            visible: !dmView.model.loading && dmView.model.empty && dmView.model.peerKnown
            anchors.centerIn: list
            width: Math.min(parent.width - 32, 480)
            spacing: 0
            Avatar {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                name: dmView.model.peerName
                letterSize: 24
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "dm-start-name"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: dmView.model.peerName
                textFormat: Text.PlainText
                color: Theme.text1
                font.family: Theme.fontUi
                font.pixelSize: 16
            }
            Item { width: 1; height: 4 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "This is the beginning of your conversation."
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 12
            }
            Item { width: 1; height: 8; visible: bio.visible }
            Text {
                id: bio
                objectName: "dm-start-bio"
                visible: dmView.model.peerBio !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(300, parent.width)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: dmView.model.peerBio
                textFormat: Text.PlainText
                color: Theme.text2
                font.family: Theme.fontMono
                font.pixelSize: 13
            }
        }

        Composer {
            id: composer
            anchors.bottom: parent.bottom
            width: parent.width
            height: implicitHeight
            model: dmView.model.composer
            placeholder: dmView.model.peerKnown ? "Message " + dmView.model.peerName : "Type a message…"
            label: "Message " + dmView.model.peerName
            sendLabel: "Send"
            sendTip: ""
        }
    }
}
