import QtQuick
import Tavro
import "../theme"

// The context bar of wide windows: a column along the left edge that
// scrolls when its buttons do not fit, the settings and avatar buttons
// pushed to the bottom.
Flickable {
    id: rail
    required property ShellModel shell
    signal addClicked()
    signal settingsClicked()
    readonly property Item addButton: add

    contentWidth: width
    contentHeight: Math.max(height, top.height + bottom.height + 8 + 4 + 2)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: top
        y: 8
        width: parent.width
        spacing: 2

        CtxLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: rail.shell.goHome()
        }
        Item { width: 1; height: 4 } // the logo's 6 pixels below, with the spacing
        CtxButton {
            objectName: "ctx-dm-btn"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "💬"
            emoji: true
            tip: "Direct Messages"
            unread: rail.shell.hasConversations
            active: rail.shell.page !== ShellPage.Channel
            onClicked: rail.shell.openDirectMessages()
        }
        Item { width: 1; height: 2 }
        Rectangle {
            objectName: "ctx-divider"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 1
            color: Theme.borderMid
        }
        Item { width: 1; height: 2 }
        Repeater {
            model: rail.shell.communities
            CtxButton {
                objectName: "ctx-community-btn"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Rules.initials(model.name)
                pictureSource: model.iconUrl
                tip: model.name
                active: rail.shell.page === ShellPage.Channel && rail.shell.communityId === model.id
                onClicked: rail.shell.openCommunity(model.id)
            }
        }
        CtxAddButton {
            id: add
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: rail.addClicked()
        }
    }

    Column {
        id: bottom
        objectName: "ctx-bottom"
        y: rail.contentHeight - height - 4
        width: parent.width
        spacing: 4

        CtxButton {
            objectName: "ctx-settings-btn"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "⚙️"
            emoji: true
            tip: "Settings"
            onClicked: rail.settingsClicked()
        }
        CtxAvatarButton {
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: rail.settingsClicked()
        }
    }
}
