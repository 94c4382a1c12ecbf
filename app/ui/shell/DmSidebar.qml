import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// class `dm-sidebar`: the user's conversations and, under "All users",
// everyone else known from the communities.
Rectangle {
    id: sidebar
    objectName: "dm-sidebar"
    required property ShellModel shell
    property string activeUserId
    property bool open: false // the drawer class

    readonly property DmSidebarModel model: DmSidebarModel {
        workspace: Workspace
        session: Session
    }

    color: Theme.bgSurface
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Direct messages"

    Rectangle { // right border
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.border
    }

    Item {
        id: header
        objectName: "dm-sidebar-header"
        width: parent.width - 1
        height: 48
        Text {
            objectName: "dm-sidebar-title"
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "Direct Messages"
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontUi
            font.pixelSize: 13
            font.weight: Font.Bold
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    ListView {
        id: list
        objectName: "dm-sidebar-scroll"
        y: header.height
        width: parent.width - 1
        height: parent.height - y
        topMargin: 8
        bottomMargin: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sidebar.model.rows
        ScrollBar.vertical: ThinScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: "Conversations"

        header: Text {
            objectName: "dm-empty"
            visible: !sidebar.model.hasConversations
            height: visible ? implicitHeight + 8 : 0
            x: 14
            width: list.width - 28
            wrapMode: Text.Wrap
            text: "No conversations yet. Click someone's name to message them."
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 12
        }

        delegate: Loader {
            id: row
            required property var model
            width: list.width
            sourceComponent: model.kind === "title" ? title : person
            Component {
                id: title
                Text {
                    objectName: "dm-all-users"
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 4
                    text: "All users".toUpperCase()
                    textFormat: Text.PlainText
                    color: Theme.text3
                    font.family: Theme.fontMono
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    Accessible.role: Accessible.Heading
                    Accessible.name: "All users"
                }
            }
            Component {
                id: person
                DmRow {
                    readonly property bool conversation: row.model.kind === "conversation"
                    name: row.model.name
                    status: row.model.status
                    hasPreview: conversation ? row.model.hasPreview : true
                    preview: conversation ? row.model.preview : "@" + row.model.username
                    age: conversation && row.model.hasPreview ? Rules.shortAge(row.model.lastAt) : ""
                    active: sidebar.activeUserId === row.model.userId
                    Accessible.name: (conversation ? "DM with " : "Message ") + row.model.name
                    onClicked: sidebar.shell.openDm(row.model.userId)
                }
            }
        }
    }
}
