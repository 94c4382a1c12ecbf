import QtQuick
import Tavro
import "../theme"

// The voice channel before joining (and after a failed join): its name, who
// is in it, the failure with a hint, and the join button.
Item {
    id: screen
    objectName: "voice-join-screen"
    required property VoiceStageModel stage
    required property VoiceSession session
    readonly property alias joinButton: joinButton

    Column {
        anchors.centerIn: parent
        width: Math.min(400, screen.width)

        Text {
            width: parent.width
            height: 84 + 16
            bottomPadding: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "🎙️"
            textFormat: Text.PlainText
            opacity: 0.4
            font.family: Theme.fontEmoji
            font.pixelSize: 56
        }
        Text {
            objectName: "voice-join-name"
            width: parent.width
            bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.stage.channelName
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontUi
            font.pixelSize: 22
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            bottomPadding: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Voice channel — click below to join"
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            width: parent.width
            height: usersBox.visible ? usersBox.height + 24 : 0
            visible: usersBox.visible
            VoiceUsersBox {
                id: usersBox
                width: parent.width
                height: implicitHeight
                stage: screen.stage
                visible: screen.stage.voiceUsers.count > 0
            }
        }
        ErrorBanner {
            objectName: "voice-join-error"
            width: parent.width
            spaceAbove: 0
            spaceBelow: 16
            text: screen.session.phase === "error" && screen.session.errorText !== ""
                  ? "⚠️ " + screen.session.errorText : ""
            Text {
                objectName: "voice-join-hint"
                width: parent.width
                topPadding: 6
                wrapMode: Text.Wrap
                text: "Make sure token server (3001) and LiveKit (7880) are running."
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Btn {
            id: joinButton
            objectName: "voice-join-btn"
            styleClass: "btn btn-primary voice-join-btn"
            variant: "primary"
            full: true
            padV: 12
            padH: 40
            font.pixelSize: 15
            text: "Join voice →"
            onClicked: screen.stage.join()
        }
    }
}
