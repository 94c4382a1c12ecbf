import QtQuick
import "../theme"

// A faint mark and one line, centred: the unknown channel's "Channel not
// found" and the empty grid's "Connecting…".
Column {
    id: placeholder
    property string icon
    property string text
    property real textSize: 16

    anchors.centerIn: parent
    spacing: 12

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: placeholder.icon
        textFormat: Text.PlainText
        opacity: 0.3
        font.family: Theme.fontEmoji
        font.pixelSize: 48
    }
    Text {
        objectName: "stage-placeholder-text"
        anchors.horizontalCenter: parent.horizontalCenter
        text: placeholder.text
        textFormat: Text.PlainText
        color: Theme.text3
        font.family: Theme.fontUi
        font.pixelSize: placeholder.textSize
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
