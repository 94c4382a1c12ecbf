import QtQuick
import Tavro
import VoiceTest
import "../../shell/tests"
import "../../shell/tests/InkLab.js" as InkLab

// The shell on Ink Lab's voice channel "lounge", signed in as Maya Lin, with
// Maya, Jonas Berg (muted) and Priya Nair listed in it, and the stage's
// session on the fake media library. For the stage's view tests and for
// ui_snapshot: `--call three` joins and brings Jonas (muted) and Priya in,
// with Maya speaking, as in the reference picture of the stage.
ShellScene {
    id: scene
    path: "/channels/c1/ch3"
    ready: lounge()

    readonly property var voiceView: find(scene, "voice-view")
    // What to do once the stage's session has joined.
    property var whenJoined: null
    readonly property bool busy: whenJoined !== null

    function lounge() {
        const ready = JSON.parse(JSON.stringify(InkLab.ready));
        const priya = ready.members.find(m => m.userId === "u3").user;
        ready.voiceStates = [
            { userId: "u1", channelId: "ch3", isMuted: false, user: ready.members[0].user },
            { userId: "u2", channelId: "ch3", isMuted: true, user: ready.members[1].user },
            { userId: "u3", channelId: "ch3", isMuted: false, user: priya }
        ];
        return ready;
    }
    function find(item, name) {
        if (!item) return null;
        if (item.objectName === name) return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name);
            if (found) return found;
        }
        return null;
    }

    // Joins, then runs `then` once connected.
    function join(then) {
        whenJoined = then || null;
        voiceView.pressJoin();
    }
    Connections {
        target: scene.voiceView ? scene.voiceView.session : null
        function onPhaseChanged() {
            if (scene.voiceView.session.phase !== "connected" || !scene.whenJoined) return;
            const then = scene.whenJoined;
            scene.whenJoined = null;
            then();
        }
    }

    // The pictures' states.
    function alone() { join(); }
    function three() {
        join(() => {
            FakeMedia.addParticipant("u2", "Jonas Berg");
            FakeMedia.setMuted("u2", true);
            FakeMedia.addParticipant("u3", "Priya Nair");
            FakeMedia.setSpeaking("u1", true);
            Kit.tick(20);
        });
    }
    function five() {
        join(() => {
            FakeMedia.addParticipant("u2", "Jonas Berg");
            FakeMedia.addParticipant("u3", "Priya Nair");
            FakeMedia.addParticipant("u4", "Tomás Ruiz");
            FakeMedia.addParticipant("u5", "Ana Sousa");
            FakeMedia.setMuted("u5", true);
        });
    }
    function sharing() {
        join(() => {
            scene.voiceView.model.press("camera");
            FakeMedia.addParticipant("u2", "Jonas Berg");
            FakeMedia.setVideo("u2", "screen", true);
            FakeMedia.setSpeaking("u2", true);
            FakeMedia.addParticipant("u3", "Priya Nair");
            FakeMedia.setVideo("u3", "camera", true);
            Kit.tick(20);
        });
    }
    function failed() {
        FakeMedia.failNextConnect("Could not reach the media server");
        join();
    }
    function connecting() {
        Kit.failTokens("");
        FakeMedia.holdNextConnect();
        join();
    }
}
