import QtQuick
import "../theme"

// class `voice-user-row`: one user in a voice channel, " (you)" for the
// signed-in user and the muted mark.
Item {
    id: row
    objectName: "voice-user-row"
    property string name
    property string avatarUrl
    property bool self: false
    property bool muted: false
    property bool speaking: false

    implicitHeight: 20 + 6 + 2 // padding 3 above and below, 2 apart
    Accessible.role: Accessible.ListItem
    Accessible.name: name + (self ? " (you)" : "") + (muted ? ", muted" : "")

    Row {
        x: 34 + 6
        width: parent.width - x - 14 - 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Avatar {
            objectName: "voice-avatar-sm"
            width: 20
            height: 20
            name: row.name
            source: row.avatarUrl
            letterSize: 9
            letterFamily: Theme.fontMono
        }
        Text {
            objectName: "voice-user-name"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26 - (mutedMark.visible ? mutedMark.width + 6 : 0)
            text: row.name + (row.self ? " (you)" : "")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.speaking ? Theme.green : Theme.text2
            font.family: Theme.fontMono
            font.pixelSize: 12
        }
        Text {
            id: mutedMark
            objectName: "voice-user-muted"
            visible: row.muted
            anchors.verticalCenter: parent.verticalCenter
            text: "🔇"
            textFormat: Text.PlainText
            opacity: 0.6
            font.family: Theme.fontEmoji
            font.pixelSize: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: "Muted"
        }
    }
}
