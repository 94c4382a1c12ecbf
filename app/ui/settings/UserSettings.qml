import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// class `settings-overlay`: the user's settings over the whole window,
// closed only by its "✕". Holds the account section, the blocked users and
// the way out.
Rectangle {
    id: overlay
    objectName: "settings-overlay"
    signal closeRequested()
    readonly property var user: Session.user

    color: Theme.bgVoid
    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity { NumberAnimation { duration: Theme.fadeInDuration } }
    Accessible.role: Accessible.Dialog
    Accessible.name: "My account"

    MouseArea { anchors.fill: parent } // nothing under it takes the pointer

    function logOut() {
        Session.logout();
        overlay.closeRequested();
    }

    Flickable {
        id: nav
        objectName: "settings-nav"
        width: Theme.narrow ? parent.width : 220
        height: Theme.narrow ? navColumn.height + 16 : parent.height
        contentHeight: navColumn.height + 16
        clip: true
        Rectangle {
            anchors.right: parent.right
            width: Theme.narrow ? parent.width : 1
            height: Theme.narrow ? 1 : parent.height
            y: Theme.narrow ? parent.height - 1 : 0
            color: Theme.border
        }
        Column {
            id: navColumn
            x: Theme.narrow ? 8 : 12
            y: Theme.narrow ? 8 : 0
            width: parent.width - 2 * x
            Text {
                objectName: "settings-nav-title"
                leftPadding: 8
                topPadding: Theme.narrow ? 0 : 16
                bottomPadding: 4
                text: "My account".toUpperCase()
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
            }
            NavItem {
                objectName: "settings-nav-account"
                text: "🔐  Account"
                active: true
            }
            Item { width: 1; height: 20 }
            Rectangle { width: parent.width; height: 1; color: Theme.border }
            Item { width: 1; height: 12 }
            NavItem {
                objectName: "settings-nav-logout"
                text: "🚪 Log out"
                ink: Theme.red
                Accessible.name: "Log out"
                onClicked: overlay.logOut()
            }
        }
    }

    Flickable {
        objectName: "settings-content"
        x: Theme.narrow ? 0 : nav.width
        y: Theme.narrow ? nav.height : 0
        width: parent.width - x
        height: parent.height - y
        contentHeight: content.height + 2 * content.y
        clip: true
        Column {
            id: content
            x: Theme.narrow ? 16 : 48
            y: Theme.narrow ? 20 : 40
            width: Math.min(660 - 2 * 48, parent.width - 2 * x)
            Text {
                objectName: "settings-section-title"
                text: "Account"
                textFormat: Text.PlainText
                color: Theme.text1
                font.family: Theme.fontUi
                font.pixelSize: 16
                font.weight: Font.Bold
                bottomPadding: 8
            }
            Rectangle { width: parent.width; height: 1; color: Theme.border }
            Item { width: 1; height: 16 }
            SettingsRow {
                label: "Username"
                value: overlay.user ? "@" + overlay.user.username : ""
            }
            SettingsRow {
                label: "Member since"
                value: overlay.user && overlay.user.createdAt && !isNaN(overlay.user.createdAt)
                       ? Qt.formatDate(overlay.user.createdAt, "d MMMM yyyy") : "—"
                last: true
            }
            Item { width: 1; height: 36 }
            BlockedUsersSection {}
            Item { width: 1; height: 24 }
            Btn {
                objectName: "settings-logout"
                variant: "danger"
                text: "Log out of Tavro"
                onClicked: overlay.logOut()
            }
        }
    }

    AbstractButton {
        id: close
        objectName: "settings-close"
        x: parent.width - width - 20
        y: 20
        width: 36
        height: 36
        hoverEnabled: true
        Accessible.name: "Close settings"
        onClicked: overlay.closeRequested()
        background: Rectangle {
            radius: width / 2
            color: Theme.bgRaised
            border.width: 1
            border.color: Theme.borderMid
            FocusRing { shown: close.visualFocus; boxRadius: width / 2 }
        }
        contentItem: Text {
            text: "✕"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.text2
            font.pixelSize: 18
        }
    }

    component NavItem: AbstractButton {
        id: item
        property bool active: false
        property color ink: active ? Theme.text1 : Theme.text2
        width: parent.width
        padding: 8
        leftPadding: 10
        rightPadding: 10
        hoverEnabled: true
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        background: Rectangle {
            radius: Theme.rSm
            color: item.active ? Theme.bgActive : item.hovered ? Theme.bgHover : "transparent"
            FocusRing { shown: item.visualFocus; boxRadius: Theme.rSm }
        }
        contentItem: Text {
            text: item.text
            textFormat: Text.PlainText
            color: item.ink
            font.family: Theme.fontMono
            font.pixelSize: 13
        }
    }

    component SettingsRow: Item {
        property string label
        property string value
        property bool last: false
        width: parent.width
        height: 44
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontMono
            font.pixelSize: 13
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: parent.value
            textFormat: Text.PlainText
            color: Theme.text2
            font.family: Theme.fontMono
            font.pixelSize: 13
        }
        Rectangle {
            visible: !parent.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.border
        }
    }
}
