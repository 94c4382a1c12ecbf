import QtQuick
import "../theme"

// The connected stage's header: the channel, how many are connected and,
// while the user shares the screen, a pill that says so.
Rectangle {
    id: header
    objectName: "voice-header"
    property string channelName
    property int participants: 0
    property bool sharing: false

    height: 48
    color: Theme.bgSurface

    Row {
        x: 16
        height: parent.height - 1
        spacing: 0

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "🔊"
            textFormat: Text.PlainText
            font.family: Theme.fontEmoji
            font.pixelSize: 14
        }
        Text {
            objectName: "voice-header-name"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            text: header.channelName
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontUi
            font.pixelSize: 14
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 12
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: Theme.green
            }
            Text {
                objectName: "voice-header-count"
                anchors.verticalCenter: parent.verticalCenter
                text: header.participants + " connected"
                textFormat: Text.PlainText
                color: Theme.green
                font.family: Theme.fontMono
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item {
            visible: header.sharing
            anchors.verticalCenter: parent.verticalCenter
            width: pill.width + 12
            height: pill.height
            Rectangle {
                id: pill
                objectName: "voice-sharing-pill"
                x: 12
                width: pillText.implicitWidth + 16
                height: pillText.implicitHeight + 4
                radius: height / 2
                color: Theme.cyanDim
                border.width: 1
                border.color: Theme.cssColor("#00d4ff33")
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: "⬡ Sharing screen"
                    textFormat: Text.PlainText
                    color: Theme.cyan
                    font.family: Theme.fontMono
                    font.pixelSize: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }
}
