import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// class `ctx-avatar-btn`: the signed-in user's initials ("?" without a
// user) with the presence dot; opens the user settings.
AbstractButton {
    id: button
    objectName: "ctx-avatar-btn"
    readonly property var user: Session.user
    readonly property string status: user ? user.status : "offline"
    implicitWidth: 36
    implicitHeight: 36
    hoverEnabled: true
    Accessible.name: user ? user.displayName : "?"
    ToolTip.visible: hovered && user !== null
    ToolTip.text: user ? user.displayName : ""
    ToolTip.delay: 500
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        Avatar {
            anchors.fill: parent
            radius: button.hovered ? Theme.rMd : width / 2
            name: button.user ? button.user.displayName : ""
            fallback: "?"
        }
        FocusRing {
            shown: button.visualFocus
            boxRadius: width / 2
        }
    }
    contentItem: Item {}

    StatusDot {
        status: button.status
        anchors { right: parent.right; bottom: parent.bottom; margins: 1 }
    }
}
