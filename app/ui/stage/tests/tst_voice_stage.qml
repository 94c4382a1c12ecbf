import QtQuick
import QtTest
import Tavro
import TavroTest
import VoiceTest
import "tavro-ui:/stage"
import "tavro-ui:/theme"
import "../../shell/tests/InkLab.js" as InkLab

// The voice stage in the shell on Ink Lab's "lounge": its screens before,
// during and after a join, the grid, the tiles, the control bar, and the
// sidebar's join and leave buttons.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: sceneComponent
        StageScene { anchors.fill: parent }
    }
    Component {
        id: bareStage
        VoiceStage { anchors.fill: parent }
    }

    TestCase {
        name: "VoiceStage"
        when: windowShown

        property var scene: null

        function open(path, ready, width) {
            Service.reset();
            Kit.clear();
            Kit.failTokens("");
            root.width = width || 1280;
            const properties = { path: path || "/channels/c1/ch3" };
            if (ready) properties.ready = ready;
            scene = createTemporaryObject(sceneComponent, root, properties);
            scene.start();
            tryVerify(() => scene.shell !== null, 5000, "the shell did not show");
        }
        // Opens the lounge and joins; then Maya is alone in the stage.
        function joined(width) {
            open("/channels/c1/ch3", null, width);
            mouseClick(item("voice-join-btn"));
            tryCompare(stage().session, "phase", "connected");
        }
        function stage() { return item("voice-view"); }

        function all(name, from) {
            const found = [];
            const walk = item => {
                if (!item || !item.visible) return;
                if (item.objectName === name) found.push(item);
                for (let i = 0; i < item.children.length; ++i) walk(item.children[i]);
            };
            walk(from || scene);
            return found;
        }
        function item(name, from) {
            tryVerify(() => all(name, from).length > 0, 2000, "no visible item " + name);
            return all(name, from)[0];
        }
        function texts(name, from) { return all(name, from).map(i => i.text); }
        function tiles() {
            tryVerify(() => all("voice-tile").length === stage().session.participants.count, 2000,
                      "a tile per participant");
            return all("voice-tile");
        }
        function control(key) {
            const found = all("vctrl-btn").filter(b => b.key === key);
            verify(found.length === 1, "no control " + key);
            return found[0];
        }
        function tileOf(name) {
            const found = tiles().filter(t => t.name === name);
            verify(found.length === 1, "no tile of " + name);
            return found[0];
        }

        function test_before_channels_load_a_spinner_and_an_unknown_channel_says_so() {
            open("/channels/c1/ch1");
            Service.gatewayEvent("READY", { communities: [], channels: [], categories: [], members: [],
                                            dmConvs: [], voiceStates: [] });
            const view = createTemporaryObject(bareStage, root, { channelId: "ch3" });
            verify(item("voice-loading", view).visible);
            compare(all("voice-join-btn", view).length, 0);

            Service.gatewayEvent("READY", InkLab.ready);
            view.channelId = "nowhere";
            compare(item("stage-placeholder-text", item("voice-not-found", view)).text, "Channel not found");
            compare(all("voice-loading", view).length, 0);
            view.channelId = "ch3";
            compare(item("voice-join-name", view).text, "lounge");
        }

        function test_join_screen_lists_who_is_in_voice() {
            open();
            compare(item("voice-join-name").text, "lounge");
            compare(texts("voice-users-words"), ["are in voice"]);
            compare(all("voice-users-entry").map(e => e.name), ["Maya Lin", "Jonas Berg", "Priya Nair"]);
            compare(item("voice-join-btn").text, "Join voice →");
            compare(all("voice-join-error").length, 0);

            // Two leave: one user "is" in voice; the last leaves: no box at all.
            Service.gatewayEvent("VOICE_STATE_UPDATE", { userId: "u1", channelId: null, isMuted: false });
            Service.gatewayEvent("VOICE_STATE_UPDATE", { userId: "u3", channelId: null, isMuted: false });
            tryCompare(item("voice-users-words"), "text", "is in voice");
            compare(all("voice-users-entry").map(e => e.name), ["Jonas Berg"]);
            Service.gatewayEvent("VOICE_STATE_UPDATE", { userId: "u2", channelId: null, isMuted: false });
            tryVerify(() => all("voice-users-box").length === 0);
        }

        function test_failed_join_shows_the_error_and_the_hint_and_joins_again() {
            open();
            Kit.failTokens("Token server unavailable — is it running on port 3001?");
            mouseClick(item("voice-join-btn"));
            compare(item("voice-connecting-text").text, "Connecting to lounge…");
            tryCompare(item("voice-join-error"), "text",
                       "⚠️ Token server unavailable — is it running on port 3001?");
            compare(item("voice-join-hint").text, "Make sure token server (3001) and LiveKit (7880) are running.");

            Kit.failTokens("");
            FakeMedia.failNextConnect("");
            mouseClick(item("voice-join-btn"));
            tryCompare(item("voice-join-error"), "text", "⚠️ Failed to connect to voice");

            mouseClick(item("voice-join-btn"));
            tryCompare(stage().session, "phase", "connected");
            compare(all("voice-join-error").length, 0);
            compare(Kit.sentFrames(), ['VOICE_JOIN {"channelId":"ch3"}']);
        }

        function test_alone_the_own_tile_fills_a_g1_grid_at_most_640_wide() {
            joined();
            compare(item("voice-header-name").text, "lounge");
            compare(item("voice-header-count").text, "1 connected");
            compare(all("voice-sharing-pill").length, 0);
            const grid = item("voice-grid");
            compare(grid.gridClass, "g1");
            compare(grid.width, 640);
            const wrapper = item("voice-grid-wrapper");
            compare(grid.mapToItem(wrapper, 0, 0).x, (wrapper.width - 640) / 2);
            const own = tiles()[0];
            compare(own.width, 640);
            compare(item("voice-tile-name", own).text, "Maya Lin");
            compare(item("voice-tile-you", own).text, " (you)");
            compare(item("voice-tile-status-text", own).text, " Connected");
            compare(item("voice-tile-status-text", own).color, Theme.text3);
        }

        function test_three_stand_one_above_two_and_five_make_gn() {
            joined();
            FakeMedia.addParticipant("u2", "Jonas Berg");
            FakeMedia.setMuted("u2", true);
            FakeMedia.addParticipant("u3", "Priya Nair");
            FakeMedia.setSpeaking("u1", true);
            Kit.tick(20);
            compare(item("voice-header-count").text, "3 connected");
            const grid = item("voice-grid");
            compare(grid.gridClass, "g3");
            const [maya, jonas, priya] = tiles();
            compare([maya.name, jonas.name, priya.name], ["Maya Lin", "Jonas Berg", "Priya Nair"]);
            compare(maya.width, grid.width);
            compare(jonas.y, priya.y);
            verify(jonas.y > maya.y + maya.height);
            compare(jonas.width, (grid.width - 10) / 2);
            compare(priya.x, jonas.x + jonas.width + 10);

            // Speaking lights Maya's tile and status; Jonas reads muted in red.
            tryVerify(() => maya.speaking);
            tryCompare(item("voice-tile-speaking", maya), "opacity", 1);
            compare(item("voice-tile-speaking", maya).border.color, Theme.green);
            compare(item("voice-tile-status-text", maya).text, " Speaking");
            compare(item("voice-tile-status-text", maya).color, Theme.green);
            compare(item("voice-tile-status-text", jonas).text, " Muted");
            compare(item("voice-tile-status-text", jonas).color, Theme.red);
            verify(!jonas.speaking);
            compare(all("voice-tile-speaking", jonas).length, 0);

            FakeMedia.addParticipant("u4", "Tomás Ruiz");
            tryCompare(grid, "gridClass", "g4");
            FakeMedia.addParticipant("u5", "Ana Sousa");
            tryCompare(grid, "gridClass", "gn");
            // 1280 − 232 − 52 − 32 = 964 wide: three columns of 260 or more.
            compare(grid.columns, 3);
            verify(tiles().every(t => Math.abs(t.width - (964 - 20) / 3) <= 1), tiles().map(t => t.width));
        }

        function test_a_sharing_participant_shows_the_whole_screen_then_the_camera_at_once() {
            joined();
            FakeMedia.addParticipant("u2", "Jonas Berg");
            FakeMedia.setVideo("u2", "screen", true);
            const jonas = tileOf("Jonas Berg");
            compare(jonas.content, "screen");
            verify(item("voice-screen-mark", jonas).visible);
            compare(item("voice-tile-footer-name", item("voice-tile-footer", jonas)).text, "Jonas Berg");
            compare(all("voice-tile-avatar", jonas).length, 0);
            // The 4:3 screen fits whole into the tall tile: bars above and below.
            const picture = jonas.picture;
            tryVerify(() => picture.frameSize.width > 0);
            compare(picture.frameSize.width * 3, picture.frameSize.height * 4);
            verify(jonas.height > jonas.width * 3 / 4);
            compare(picture.pictureRect.width, jonas.width);
            compare(picture.pictureRect.y, (jonas.height - jonas.width * 3 / 4) / 2);
            compare(picture.pictureRect.height, jonas.width * 3 / 4);

            // With the camera on, stopping the share shows the camera, cropped to fill.
            FakeMedia.setVideo("u2", "camera", true);
            compare(jonas.content, "screen");
            FakeMedia.setVideo("u2", "screen", false);
            compare(jonas.content, "camera");
            compare(all("voice-screen-mark", jonas).length, 0);
            compare(picture.frameSize.width * 9, picture.frameSize.height * 16);
            compare(picture.pictureRect, Qt.rect(0, 0, jonas.width, jonas.height));
            verify(item("voice-tile-footer", jonas).visible);

            FakeMedia.setVideo("u2", "camera", false);
            compare(jonas.content, "avatar");
            compare(all("voice-tile-footer", jonas).length, 0);
            compare(picture.frameSize, Qt.size(0, 0));
        }

        function test_the_control_bar_reads_and_acts_on_the_session() {
            joined();
            compare(all("vctrl-btn").map(b => b.key), ["mic", "camera", "sound", "screen", "leave"]);
            compare(all("vctrl-divider").length, 2);
            compare(texts("vctrl-label"), ["Mute", "Camera", "Sound", "Share", "Leave"]);
            compare(all("vctrl-btn").map(b => b.Accessible.name),
                    ["Mute", "Camera on", "Deafen", "Share screen", "Leave voice"]);
            // The camera rests red-tinted; the others do not.
            compare(all("vctrl-btn").map(b => b.off), [false, true, false, false, false]);

            mouseClick(control("camera"));
            compare(control("camera").text, "📷");
            compare(control("camera").off, false);
            compare(control("camera").Accessible.name, "Camera off");
            tryCompare(tiles()[0], "content", "camera");
            mouseClick(control("mic"));
            mouseClick(control("sound"));
            compare(texts("vctrl-label"), ["Unmute", "Cam on", "Deafened", "Share", "Leave"]);
            compare(all("vctrl-btn").map(b => b.text), ["🔇", "📷", "🔕", "🖥️", "✕"]);
            compare(all("vctrl-btn").map(b => b.off), [true, false, true, false, false]);

            mouseClick(control("screen"));
            compare(control("screen").screenOn, true);
            compare(texts("vctrl-label")[3], "Sharing");
            compare(item("voice-sharing-pill").visible, true);
            tryVerify(() => Kit.sentFrames().includes('VOICE_UPDATE {"isStreaming":true}'));
            compare(Kit.sentFrames().filter(f => f.startsWith("VOICE_UPDATE")).sort(),
                    ['VOICE_UPDATE {"isDeafened":true}', 'VOICE_UPDATE {"isMuted":true}',
                     'VOICE_UPDATE {"isStreaming":true}']);

            // Leave: VOICE_LEAVE once, and the community's first text channel.
            mouseClick(control("leave"));
            compare(Kit.sentFrames().filter(f => f.startsWith("VOICE_LEAVE")), ["VOICE_LEAVE {}"]);
            compare(Kit.navigations(), ["/channels/c1/ch1"]);
        }

        function test_a_700_pixel_window_stacks_four_in_one_column_and_keeps_two_side_by_side() {
            joined(700);
            FakeMedia.addParticipant("u2", "Jonas Berg");
            compare(item("voice-grid").gridClass, "g2");
            let [a, b] = tiles();
            compare(a.y, b.y);
            verify(b.x > a.x);
            FakeMedia.addParticipant("u3", "Priya Nair");
            FakeMedia.addParticipant("u4", "Tomás Ruiz");
            compare(item("voice-grid").gridClass, "g4");
            const four = tiles();
            compare(four.map(t => t.x), [0, 0, 0, 0]);
            compare(four.map(t => t.width), four.map(() => item("voice-grid").width));
            verify(four[1].y > four[0].y && four[2].y > four[1].y && four[3].y > four[2].y);
        }

        function test_the_sidebars_join_button_opens_the_stage_and_joins() {
            const ready = JSON.parse(JSON.stringify(InkLab.ready));
            ready.voiceStates = [ready.voiceStates[1]]; // Jonas alone in the lounge
            open("/channels/c1/ch1", ready);
            const join = item("join-voice-btn");
            compare(join.text, "Join (1)");
            mouseClick(join);
            compare(Router.location, "/channels/c1/ch3");
            compare(stage().session.phase, "idle");
            Service.advance(300);
            compare(stage().session.phase, "connecting");
            tryCompare(stage().session, "phase", "connected");
            compare(Kit.sentFrames(), ['VOICE_JOIN {"channelId":"ch3"}']);
        }

        function test_leaving_the_page_ends_the_media_and_sends_nothing() {
            joined();
            const calls = FakeMedia.calls().length;
            // Away to a text channel: the media session ends, the server hears nothing.
            mouseClick(all("ch-row").filter(r => r.name === "general")[0]);
            compare(Router.location, "/channels/c1/ch1");
            compare(all("voice-view").length, 0);
            tryVerify(() => FakeMedia.calls().length > calls, 2000, "the media session did not end");
            compare(FakeMedia.calls().slice(calls), ["disconnect"]);
            compare(Kit.sentFrames(), ['VOICE_JOIN {"channelId":"ch3"}']);
        }

        function test_the_sidebars_leave_voice_without_a_text_channel_ends_the_media() {
            // Book Nook has no text channel: "Leave voice" stays on the stage,
            // which drops its media and shows the join screen again.
            const ready = JSON.parse(JSON.stringify(InkLab.ready));
            ready.voiceStates = [{ userId: "u1", channelId: "ch7", isMuted: false, user: ready.members[0].user }];
            open("/channels/c3/ch7", ready);
            mouseClick(item("voice-join-btn"));
            tryCompare(stage().session, "phase", "connected");
            const before = FakeMedia.calls().length;
            mouseClick(item("leave-voice-btn"));
            compare(Kit.sentFrames(), ['VOICE_JOIN {"channelId":"ch7"}', "VOICE_LEAVE {}"]);
            compare(Router.location, "/channels/c3/ch7");
            compare(stage().session.phase, "idle");
            compare(FakeMedia.calls().slice(before), ["disconnect"]);
            verify(item("voice-join-btn").visible);
        }
    }
}
