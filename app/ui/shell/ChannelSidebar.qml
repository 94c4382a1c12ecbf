import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// class `channel-sidebar`: the community's header and its channels, by
// category, with the users in each voice channel. Draws nothing for a
// community the store does not know.
Rectangle {
    id: sidebar
    objectName: "channel-sidebar"
    required property ShellModel shell
    property bool open: false // the drawer class
    signal closeRequested()
    signal inviteRequested()
    signal settingsRequested()
    signal rolesRequested()
    signal createChannelRequested(string categoryId)

    readonly property ChannelSidebarModel model: ChannelSidebarModel {
        workspace: Workspace
        session: Session
        communityId: sidebar.shell.communityId
    }

    visible: model.known
    color: Theme.bgSurface
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: model.name + " channels"

    Rectangle { // right border
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.border
    }

    Item {
        id: header
        objectName: "sidebar-header"
        width: parent.width - 1
        height: 48

        Row {
            id: left
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            width: parent.width - 28 - right.width

            IconButton {
                objectName: "sidebar-close"
                visible: Theme.narrow
                anchors.verticalCenter: parent.verticalCenter
                text: "✕"
                tip: "Close sidebar"
                onClicked: sidebar.closeRequested()
            }
            Avatar {
                objectName: "sidebar-community-icon"
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: Theme.rSm
                gradient: true
                name: sidebar.model.name
                source: sidebar.model.iconUrl
                letterSize: 11
                letterWeight: Font.ExtraBold
            }
            Text {
                objectName: "sidebar-header-name"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, left.width - x)
                text: sidebar.model.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text1
                font.family: Theme.fontUi
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
        Row {
            id: right
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: "sidebar-invite"
                text: "🔗"
                tip: "Invite people"
                onClicked: sidebar.inviteRequested()
            }
            IconButton {
                objectName: "sidebar-settings"
                text: "⚙️"
                tip: "Community settings"
                onClicked: sidebar.settingsRequested()
            }
            IconButton {
                objectName: "sidebar-roles"
                visible: sidebar.model.owner
                text: "🛡️"
                tip: "Manage roles"
                onClicked: sidebar.rolesRequested()
            }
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
        objectName: "sidebar-scroll"
        y: header.height
        width: parent.width - 1
        height: parent.height - y
        topMargin: 8
        bottomMargin: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sidebar.model.entries
        ScrollBar.vertical: ThinScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: "Channels"

        header: Item {
            width: list.width
            height: empty.visible ? empty.height : 0
            Text {
                id: empty
                objectName: "sidebar-empty"
                visible: !sidebar.model.hasChannels
                x: 14
                width: parent.width - 28
                wrapMode: Text.Wrap
                text: "No channels yet."
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 12
                AbstractButton {
                    objectName: "sidebar-create-one"
                    x: empty.implicitWidth + 5
                    hoverEnabled: true
                    Accessible.name: "Create one"
                    onClicked: sidebar.createChannelRequested("")
                    contentItem: Text {
                        text: "Create one"
                        textFormat: Text.PlainText
                        color: Theme.accentBright
                        font.family: Theme.fontMono
                        font.pixelSize: 12
                        font.underline: true
                    }
                    background: Item {}
                }
            }
        }

        delegate: Loader {
            id: row
            required property var model
            width: list.width
            sourceComponent: {
                switch (model.kind) {
                case "category": return categoryRow;
                case "voice-user": return voiceUserRow;
                case "voice-button": return voiceButton;
                default: return channelRow;
                }
            }
            Component {
                id: categoryRow
                CategoryRow {
                    name: row.model.name
                    open: row.model.open
                    onClicked: sidebar.model.toggleCategory(row.model.id)
                    onAddClicked: sidebar.createChannelRequested(row.model.id)
                }
            }
            Component {
                id: channelRow
                ChannelRow {
                    name: row.model.name
                    type: row.model.type
                    active: sidebar.shell.channelId === row.model.id
                    onClicked: sidebar.shell.openChannel(sidebar.model.communityId, row.model.id)
                }
            }
            Component {
                id: voiceUserRow
                VoiceUserRow {
                    name: row.model.name
                    avatarUrl: row.model.avatarUrl
                    self: row.model.self
                    muted: row.model.muted
                }
            }
            Component {
                id: voiceButton
                VoiceButton {
                    text: row.model.text
                    leave: row.model.leave
                    channelName: row.model.name
                    onClicked: leave ? sidebar.shell.leaveVoice(sidebar.model.communityId)
                                     : sidebar.shell.joinVoice(sidebar.model.communityId, row.model.channelId)
                }
            }
        }
    }
}
