import QtQuick
import QtTest
import QtMultimedia
import Tavro 1.0
import VoiceTest 1.0

Item {
    id: root
    width: 480
    height: 320

    Component {
        id: stage
        Item {
            property alias session: session
            property alias tiles: tiles
            anchors.fill: parent
            VoiceSession {
                id: session
                channelId: "ch2"
            }
            Row {
                Repeater {
                    id: tiles
                    model: session.participants
                    delegate: Item {
                        property string who: model.identity
                        property bool speaking: model.isSpeaking
                        property bool muted: model.isMuted
                        property alias video: out
                        width: 160
                        height: 90
                        VideoOutput {
                            id: out
                            anchors.fill: parent
                        }
                        TrackVideo {
                            track: model.videoTrack
                            sink: out.videoSink
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "VoiceSessionFromQml"
        when: windowShown

        function test_joinParticipantsVideoSpeakingAndLeave() {
            const view = createTemporaryObject(stage, root)
            const session = view.session
            compare(session.phase, "idle")
            session.join()
            compare(session.phase, "connecting")
            tryCompare(session, "phase", "connected")
            compare(session.participants.count, 1)
            compare(session.participants.get(0).isLocal, true)
            compare(session.participants.get(0).name, "Ada Lovelace")

            FakeMedia.addParticipant("u2", "Grace")
            compare(session.participants.count, 2)
            const grace = view.tiles.itemAt(1)
            compare(grace.who, "u2")

            FakeMedia.setVideo("u2", "camera", true)
            compare(session.participants.get(1).hasVideo, true)
            compare(grace.video.videoSink.videoSize, Qt.size(320, 180))
            FakeMedia.setVideo("u2", "camera", false)
            compare(session.participants.get(1).videoTrack, null)

            FakeMedia.setSpeaking("u2", true)
            Kit.tick(20)
            compare(grace.speaking, true)

            session.toggleMute()
            compare(session.muted, true)
            tryCompare(view.tiles.itemAt(0), "muted", true)

            session.leave()
            compare(session.phase, "idle")
            compare(Kit.sentFrames(), ['VOICE_JOIN {"channelId":"ch2"}',
                                       'VOICE_UPDATE {"isMuted":true}', 'VOICE_LEAVE {}'])
            compare(Kit.navigations(), ["/channels/c1/ch3"])
        }

        function test_failedJoinShowsItsText() {
            const session = createTemporaryObject(stage, root).session
            FakeMedia.failNextConnect("")
            session.join()
            tryCompare(session, "phase", "error")
            compare(session.errorText, "Failed to connect to voice")
        }
    }
}
