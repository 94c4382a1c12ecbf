import QtQuick
import Tavro
import "../theme"

// A tile without a picture: the 80-pixel avatar (a green ring and glow
// while speaking, else a faint ring), the name (" (you)" for the user) and
// the status line: muted, speaking or connected.
Column {
    id: block
    objectName: "voice-tile-avatar"
    required property VoiceStageModel stage
    property string name
    property string avatarUrl
    property bool isLocal: false
    property bool isMuted: false
    property bool isSpeaking: false
    readonly property var status: stage.tileStatus(isMuted, isSpeaking)

    topPadding: 24
    bottomPadding: 24
    spacing: 12

    Item {
        x: Math.round((block.width - width) / 2)
        width: 80
        height: 80

        // Not speaking: a 2-pixel ring of --border.
        Rectangle {
            anchors.centerIn: parent
            width: 84
            height: 84
            radius: 42
            color: Theme.border
            opacity: block.isSpeaking ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Theme.toggleTransition } }
        }
        // Speaking: 3 pixels of --bg-surface, 5 of --green and a 24-pixel glow.
        Item {
            objectName: "voice-avatar-ring"
            anchors.fill: parent
            opacity: block.isSpeaking ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Theme.toggleTransition } }
            BoxShadow {
                target: avatar
                shadow: Theme.shadow(0, 0, 24, "#3ddc9740")
                radius: 40
            }
            Rectangle {
                anchors.centerIn: parent
                width: 96
                height: 96
                radius: 48
                color: Theme.green
            }
            Rectangle {
                anchors.centerIn: parent
                width: 86
                height: 86
                radius: 43
                color: Theme.bgSurface
            }
        }
        Avatar {
            id: avatar
            objectName: "voice-tile-avatar-picture"
            anchors.fill: parent
            gradient: true
            name: block.name
            source: block.avatarUrl
            letterSize: 28
            letterFamily: Theme.fontUi
            letterWeight: Font.Bold
            Accessible.role: Accessible.Graphic
            Accessible.name: block.name
        }
    }

    Item {
        // The name's line (" (you)" on the same baseline), 4 pixels above
        // the status line's gap.
        x: Math.round((block.width - width) / 2)
        width: Math.min(name.implicitWidth + (you.visible ? you.implicitWidth : 0), block.width - 32)
        height: 21 + 4
        Text {
            id: name
            objectName: "voice-tile-name"
            height: 21
            width: Math.min(implicitWidth, parent.width - (you.visible ? you.implicitWidth : 0))
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: block.name
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontUi
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Text {
            id: you
            objectName: "voice-tile-you"
            visible: block.isLocal
            x: name.width
            anchors.baseline: name.baseline
            text: " (you)"
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontUi
            font.pixelSize: 12
        }
    }

    Row {
        objectName: "voice-tile-status"
        readonly property string text: block.status.text
        readonly property color tone: block.status.tone === "green" ? Theme.green
                                    : block.status.tone === "red" ? Theme.red : Theme.text3
        x: Math.round((block.width - width) / 2)
        height: 18
        spacing: 4
        Accessible.role: Accessible.StaticText
        Accessible.name: text.trim()
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: block.status.icon
            textFormat: Text.PlainText
            font.family: Theme.fontEmoji
            font.pixelSize: 12
        }
        Text {
            objectName: "voice-tile-status-text"
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            textFormat: Text.PlainText
            color: parent.tone
            font.family: Theme.fontMono
            font.pixelSize: 12
        }
    }
}
