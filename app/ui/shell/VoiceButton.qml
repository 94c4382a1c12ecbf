import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `join-voice-btn` or, while `leave`, `leave-voice-btn`: the button
// under a voice channel's users.
AbstractButton {
    id: button
    objectName: leave ? "leave-voice-btn" : "join-voice-btn"
    property bool leave: false
    property string channelName

    hoverEnabled: true
    leftInset: 34
    rightInset: 14
    topInset: 2
    bottomInset: 4
    leftPadding: 34 + 10
    rightPadding: 14 + 10
    topPadding: 2 + 4
    bottomPadding: 4 + 4
    Accessible.name: leave ? "Leave voice channel" : "Join " + channelName
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.rSm
        readonly property color rest: button.leave ? Theme.red : Theme.green
        color: button.hovered ? Theme.brighter(rest, 1.1) : rest
        FocusRing { shown: button.visualFocus; boxRadius: Theme.rSm }
    }
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: button.leave ? Theme.white : Theme.cssColor("#07070e")
        font.family: Theme.fontUi
        font.weight: Font.Bold
        font.pixelSize: 11
    }
}
