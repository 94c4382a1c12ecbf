import QtQuick
import Tavro
import "../theme"

// class `voice-view`: the stage of one voice channel. It makes the channel's
// voice session when it is shown and ends it when it goes away or is shown
// for another channel; in between it shows, by the channel and the session,
// a spinner (no channel loaded yet), "Channel not found", the join screen,
// the connecting screen or the connected stage.
Rectangle {
    id: stage
    objectName: "voice-view"
    property string channelId
    readonly property alias session: voiceSession
    readonly property alias model: stageModel
    readonly property string screen: stageModel.screen

    color: Theme.bgBase
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Voice channel " + stageModel.channelName

    // The channel sidebar's join: a press of the join button, when it shows.
    function pressJoin() {
        if (screen === "join") stageModel.join();
    }
    // The media session ends without a word to the server (the sidebar's
    // "Leave voice" tells it).
    function endSession() {
        voiceSession.end();
    }

    VoiceSession {
        id: voiceSession
        channelId: stage.channelId
    }
    VoiceStageModel {
        id: stageModel
        workspace: Workspace
        session: Session
        voice: voiceSession
        channelId: stage.channelId
    }

    Spinner {
        objectName: "voice-loading"
        visible: stage.screen === "loading"
        anchors.centerIn: parent
        width: 32
        height: 32
        ringWidth: 3
    }
    StagePlaceholder {
        objectName: "voice-not-found"
        visible: stage.screen === "unknown"
        icon: "🔊"
        text: "Channel not found"
    }
    Loader {
        anchors.fill: parent
        active: stage.screen === "join"
        sourceComponent: VoiceJoinScreen {
            stage: stageModel
            session: voiceSession
        }
    }
    Loader {
        anchors.fill: parent
        active: stage.screen === "connecting"
        sourceComponent: VoiceConnecting {
            channelName: stageModel.channelName
        }
    }
    Loader {
        anchors.fill: parent
        active: stage.screen === "connected"
        sourceComponent: VoiceConnected {
            stage: stageModel
            session: voiceSession
        }
    }
}
