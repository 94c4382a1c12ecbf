import QtQuick
import "../theme"

// The stage while its session joins: a spinner over "Connecting to " and
// the channel's name.
Item {
    id: connecting
    objectName: "voice-connecting"
    property string channelName

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 16

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            ringWidth: 3
        }
        Text {
            objectName: "voice-connecting-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Connecting to " + connecting.channelName + "…"
            textFormat: Text.PlainText
            color: Theme.text2
            font.family: Theme.fontUi
            font.pixelSize: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
