import QtQuick
import "../theme"

// The name over the bottom of a tile that shows a picture, on a gradient
// from transparent to "#000000cc"; on the right 🔇 while muted, or a green
// 🔊 while speaking.
Rectangle {
    id: footer
    objectName: "voice-tile-footer"
    property string name
    property bool isLocal: false
    property bool isMuted: false
    property bool isSpeaking: false

    height: 20 + 20 + 10
    gradient: Gradient {
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: 1; color: Theme.cssColor("#000000cc") }
    }

    Item {
        x: 12
        y: 20
        width: parent.width - 24 - marks.width
        height: 20
        Text {
            id: name
            objectName: "voice-tile-footer-name"
            height: parent.height
            width: Math.min(implicitWidth, parent.width - (you.visible ? you.implicitWidth : 0))
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: footer.name
            textFormat: Text.PlainText
            color: Theme.white
            font.family: Theme.fontUi
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            id: you
            visible: footer.isLocal
            x: name.width
            anchors.baseline: name.baseline
            text: " (you)"
            textFormat: Text.PlainText
            opacity: 0.6
            color: Theme.white
            font.family: Theme.fontUi
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    Row {
        id: marks
        objectName: "voice-tile-footer-marks"
        readonly property string mark: footer.isMuted ? "🔇" : footer.isSpeaking ? "🔊" : ""
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 20
        height: 20
        spacing: 5
        Text {
            visible: text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: marks.mark
            textFormat: Text.PlainText
            color: Theme.green
            font.family: Theme.fontEmoji
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: footer.isMuted ? "Muted" : "Speaking"
        }
    }
}
