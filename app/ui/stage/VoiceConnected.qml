import QtQuick
import Tavro
import "../theme"

// The joined stage: the header, the participants' grid and the control bar.
Item {
    id: connected
    objectName: "voice-connected"
    required property VoiceStageModel stage
    required property VoiceSession session

    VoiceHeader {
        id: header
        width: parent.width
        channelName: connected.stage.channelName
        participants: connected.session.participants.count
        sharing: connected.session.sharing
    }
    VoiceGrid {
        y: header.height
        width: parent.width
        height: parent.height - header.height - controls.height
        stage: connected.stage
        participants: connected.session.participants
    }
    VoiceControlBar {
        id: controls
        anchors.bottom: parent.bottom
        width: parent.width
        stage: connected.stage
    }
}
