import QtQuick
import Tavro
import "../theme"

// The join screen's box of the users the server lists in the channel, each
// with a small avatar and the name, then "is in voice" or "are in voice".
Rectangle {
    id: box
    objectName: "voice-users-box"
    required property VoiceStageModel stage

    implicitHeight: flow.implicitHeight + 24
    color: Theme.bgRaised
    radius: Theme.rMd
    border.width: 1
    border.color: Theme.borderMid
    Accessible.role: Accessible.StaticText
    Accessible.name: {
        const names = [];
        for (let i = 0; i < users.count; ++i)
            names.push(users.itemAt(i) ? users.itemAt(i).name : "");
        return names.join(", ") + " " + box.stage.inVoiceText;
    }

    CenteredFlow {
        id: flow
        x: 16
        y: 12
        width: parent.width - 32

        Repeater {
            id: users
            model: box.stage.voiceUsers
            delegate: Row {
                objectName: "voice-users-entry"
                required property var user
                readonly property string name: user.displayName
                spacing: 6
                Avatar {
                    width: 28
                    height: 28
                    gradient: true
                    name: parent.name
                    source: parent.user.avatarUrl || ""
                    letterSize: 11
                    letterFamily: Theme.fontMono
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.name
                    textFormat: Text.PlainText
                    color: Theme.text2
                    font.family: Theme.fontMono
                    font.pixelSize: 12
                }
            }
        }
        Text {
            objectName: "voice-users-words"
            text: box.stage.inVoiceText
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 12
        }
    }
}
