import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// The settings section "Blocked users": everyone blocked on this computer,
// each with "Unblock", which lists them in member lists again at once.
Column {
    id: section
    objectName: "blocked-users-section"
    width: parent ? parent.width : 0

    BlockedListModel {
        id: blockedList
        workspace: Workspace
        session: Session
        blocked: Blocked
    }

    Text {
        objectName: "settings-section-title"
        text: "Blocked users"
        textFormat: Text.PlainText
        color: Theme.text1
        font.family: Theme.fontUi
        font.pixelSize: 16
        font.weight: Font.Bold
        bottomPadding: 8
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle { width: parent.width; height: 1; color: Theme.border }
    Item { width: 1; height: 8 }

    Text {
        objectName: "blocked-users-empty"
        visible: blockedList.count === 0
        width: parent.width
        topPadding: 4
        text: "You have not blocked anyone. People you block from the member list are hidden there on this computer."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.text3
        font.family: Theme.fontMono
        font.pixelSize: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Repeater {
        model: blockedList.rows
        delegate: Item {
            id: row
            objectName: "blocked-user-row"
            required property string key
            required property string name
            required property string username
            required property string avatarUrl
            required property int index
            width: section.width
            height: 52
            Accessible.role: Accessible.ListItem
            Accessible.name: name

            Avatar {
                id: avatar
                width: 32
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                name: row.name
                source: row.avatarUrl
                letterSize: 13
            }
            Column {
                x: 32 + 10
                width: parent.width - x - unblock.width - 10
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "blocked-user-name"
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.text1
                    font.family: Theme.fontMono
                    font.pixelSize: 13
                }
                Text {
                    visible: row.username !== ""
                    width: parent.width
                    text: "@" + row.username
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.text3
                    font.family: Theme.fontMono
                    font.pixelSize: 12
                }
            }
            Btn {
                id: unblock
                objectName: "blocked-user-unblock"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                variant: "ghost"
                small: true
                text: "Unblock"
                Accessible.name: "Unblock " + row.name
                onClicked: blockedList.unblock(row.key)
            }
            Rectangle {
                visible: row.index < blockedList.count - 1
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }
        }
    }
}
