import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `reaction-pill`: an emoji and how many gave it; `reacted` when the
// signed-in user is among them. The tooltip lists who.
AbstractButton {
    id: pill
    objectName: "reaction-pill"
    property string emoji
    property var userIds: []
    property bool reacted: false
    readonly property bool lit: hovered || reacted

    hoverEnabled: true
    leftPadding: 9
    rightPadding: 9
    topPadding: 3
    bottomPadding: 3
    text: emoji + " " + userIds.length
    Accessible.name: emoji + " " + userIds.length + (reacted ? ", yours" : "")
    ToolTip.visible: hovered
    ToolTip.text: userIds.join(", ")
    ToolTip.delay: 500

    background: Rectangle {
        radius: height / 2
        color: pill.lit ? Theme.accentDim : Theme.bgRaised
        border.width: 1
        border.color: pill.lit ? Theme.accent : Theme.borderMid
    }
    contentItem: Row {
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.emoji
            textFormat: Text.PlainText
            font.family: Theme.fontEmoji
            font.pixelSize: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.userIds.length
            textFormat: Text.PlainText
            color: pill.reacted ? Theme.accentBright : Theme.text2
            font.family: Theme.fontMono
            font.pixelSize: 12
        }
    }
}
