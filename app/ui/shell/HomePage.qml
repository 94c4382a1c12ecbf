import QtQuick
import "../theme"

// The home page when no community has a channel to open: a welcome.
Item {
    objectName: "home-page"

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "🏠"
            textFormat: Text.PlainText
            opacity: 0.3
            font.family: Theme.fontEmoji
            font.pixelSize: 48
        }
        Text {
            objectName: "home-welcome"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Welcome to Tavro"
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontUi
            font.pixelSize: 16
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Create or join a community to get started"
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 13
        }
    }
}
