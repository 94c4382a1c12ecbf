import QtQuick
import QtTest
import Tavro
import TavroTest
import "InkLab.js" as InkLab
import "tavro-ui:/theme"

// The application shell on the sample workspace: pages, marks, the sidebars
// and the layouts of narrow and medium windows.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: sceneComponent
        ShellScene { anchors.fill: parent }
    }

    TestCase {
        name: "AppShell"
        when: windowShown

        property var scene: null

        function open(path, ready) {
            Service.reset();
            root.width = 1280;
            scene = createTemporaryObject(sceneComponent, root, { path: path, ready: ready || InkLab.ready });
            scene.start();
            tryVerify(() => scene.shell !== null, 5000, "the shell did not show");
        }

        // Visible items of that name, in the visual tree (delegates included).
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
        // Lists make their rows when they next lay out: wait for them.
        function item(name, from) {
            tryVerify(() => all(name, from).length > 0, 1000, "no visible item " + name);
            return all(name, from)[0];
        }
        function withText(name, text) {
            const found = all(name).filter(i => i.text === text || i.name === text || i.tip === text);
            verify(found.length > 0, "no " + name + " reading " + text);
            return found[0];
        }
        // Rows a list removed go away once the event loop has run.
        function channelsAre(expected) {
            tryVerify(() => JSON.stringify(all("ch-row").map(r => r.name)) === JSON.stringify(expected),
                      1000, "channels " + all("ch-row").map(r => r.name) + " are not " + expected);
        }
        function names(name) { return all(name).map(i => i.tip !== undefined ? i.tip : i.text); }

        function test_channel_page_marks_its_community_only() {
            open("/channels/c1/ch1");
            compare(Router.location, "/channels/c1/ch1");
            compare(names("ctx-community-btn"), ["Ink Lab", "Retro Synths", "Book Nook"]);
            verify(withText("ctx-community-btn", "Ink Lab").active);
            verify(!withText("ctx-community-btn", "Retro Synths").active);
            verify(!item("ctx-dm-btn").active);
            verify(item("ctx-unread-dot").visible);
            verify(withText("ch-row", "general").active);
            compare(withText("ch-row", "general").Accessible.name, "text channel general, selected");
            compare(item("sidebar-header-name").text, "Ink Lab");
            verify(item("sidebar-roles").visible); // Maya owns Ink Lab

            // Another community opens on its first channel; its owner is someone else.
            mouseClick(withText("ctx-community-btn", "Retro Synths"));
            compare(Router.location, "/channels/c2/ch6");
            verify(withText("ctx-community-btn", "Retro Synths").active);
            compare(all("sidebar-roles").length, 0);
        }

        function test_direct_message_and_discovery_paths_mark_the_dm_button() {
            for (const path of ["/dms/u2", "/discovery"]) {
                open(path);
                verify(item("ctx-dm-btn").active, path);
                verify(all("ctx-community-btn").every(b => !b.active), path);
            }
            open("/channels/c1/ch1");
            mouseClick(item("ctx-dm-btn"));
            compare(Router.location, "/dms/u2");
            verify(withText("dm-row", "Jonas Berg").active);
        }

        function test_unknown_path_goes_home_and_home_opens_the_first_channel() {
            open("/nowhere");
            compare(Router.location, "/channels/c1/ch1");
            mouseClick(item("ctx-logo"));
            compare(Router.location, "/channels/c1/ch1");
        }

        function test_no_communities_shows_the_welcome_and_a_bare_bar() {
            open("/", { communities: [], channels: [], categories: [], members: [], dmConvs: [], voiceStates: [] });
            compare(Router.location, "/");
            compare(item("home-welcome").text, "Welcome to Tavro");
            compare(all("ctx-community-btn").length, 0);
            verify(item("ctx-logo") && item("ctx-dm-btn") && item("ctx-divider") && item("ctx-btn-add"));
            verify(item("ctx-settings-btn") && item("ctx-avatar-btn"));
            compare(all("ctx-unread-dot").length, 0);
            mouseClick(item("ctx-dm-btn")); // no conversation: nothing happens
            compare(Router.location, "/");
        }

        function test_first_community_with_only_voice_channels_opens_the_stage() {
            const ready = JSON.parse(JSON.stringify(InkLab.ready));
            ready.communities = [ready.communities[2]]; // Book Nook: one voice channel
            open("/", ready);
            compare(Router.location, "/channels/c3/ch7");
            item("voice-stage-slot");
            compare(all("channel-view-slot").length, 0);
            compare(all("member-list").length, 0);
        }

        function test_voice_channel_lists_its_users_and_the_leave_button() {
            open("/channels/c1/ch1");
            tryVerify(() => all("voice-user-row").length === 2, 1000, "the lounge's two voice users");
            const rows = all("voice-user-row");
            compare(rows.map(r => r.Accessible.name), ["Maya Lin (you), muted", "Jonas Berg"]);
            compare(item("voice-user-name", rows[0]).text, "Maya Lin (you)");
            verify(item("voice-user-muted", rows[0]).visible);
            compare(all("voice-user-muted", rows[1]).length, 0);
            const leave = item("leave-voice-btn");
            compare(leave.text, "Leave voice");
            compare(leave.Accessible.name, "Leave voice channel");

            // Maya leaves: the button turns into a join button counting Jonas.
            Service.gatewayEvent("VOICE_STATE_UPDATE", { userId: "u1", channelId: null, isMuted: false });
            tryCompare(item("join-voice-btn"), "text", "Join (1)");
            compare(item("join-voice-btn").Accessible.name, "Join lounge");
        }

        function test_collapsing_a_category_hides_only_its_channels() {
            open("/channels/c1/ch1");
            const category = item("category-row");
            compare(category.Accessible.name, "Projects");
            compare(names("ch-row").length, 5);
            mouseClick(category);
            channelsAre(["general", "announcements", "lounge"]);
            // The "+" asks for a channel and does not toggle.
            mouseClick(item("category-add"));
            channelsAre(["general", "announcements", "lounge"]);
            mouseClick(category);
            channelsAre(["general", "announcements", "lounge", "show-and-tell", "feedback"]);
        }

        function test_new_channel_appears_in_the_sidebar() {
            open("/channels/c1/ch1");
            Service.gatewayEvent("CHANNEL_CREATE", { id: "ch9", communityId: "c1", name: "zines", type: "text",
                                                     categoryId: "k1", position: 5 });
            tryVerify(() => all("ch-row").some(r => r.name === "zines"));
        }

        function test_dm_sidebar_lists_conversations_then_all_users_once() {
            open("/dms/u3");
            tryVerify(() => all("dm-row").length === 5, 1000, "five rows");
            compare(all("dm-row").map(r => r.Accessible.name),
                    ["DM with Jonas Berg", "Message Priya Nair", "Message Tomás Ruiz", "Message Ana Sousa",
                     "Message Kai Müller"]);
            verify(withText("dm-row", "Priya Nair").active);
            compare(item("dm-all-users").text, "ALL USERS");
            compare(item("dm-preview", withText("dm-row", "Jonas Berg")).text, "See you in the lounge?");
            compare(item("dm-preview", withText("dm-row", "Kai Müller")).text, "@kai");
            mouseClick(withText("dm-row", "Ana Sousa"));
            compare(Router.location, "/dms/u5");
        }

        function test_narrow_and_wide_layouts() {
            open("/channels/c1/ch1");
            const bar = item("ctx-bar");
            root.width = 769;
            compare(bar.height, root.height);
            compare(all("mobile-header").length, 0);
            compare(item("channel-sidebar").width, 200);

            root.width = 768;
            compare(bar.height, 60);
            compare(bar.y, root.height - 60);
            compare(bar.width, 768);
            compare(item("mobile-header").height, 48);
            compare(item("mobile-header-title").text, "# general");
            const sidebar = item("channel-sidebar");
            compare(sidebar.width, 300); // 80 % of 768, at most 300
            tryVerify(() => sidebar.mapToItem(root, 0, 0).x + sidebar.width <= 0, 1000,
                      "the drawer is parked off-screen");

            mouseClick(item("mobile-open-sidebar"));
            tryVerify(() => sidebar.mapToItem(root, 0, 0).x === 0, 1000, "the drawer slides in");
            verify(item("mobile-backdrop").visible);
            // Choosing a channel keeps the drawer open; the backdrop closes it.
            mouseClick(withText("ch-row", "feedback"));
            compare(Router.location, "/channels/c1/ch5");
            verify(sidebar.open);
            mouseClick(item("mobile-backdrop"), 700, 400);
            verify(!sidebar.open);
        }

        function test_medium_width_narrows_the_sidebars() {
            open("/channels/c1/ch1");
            root.width = 1024;
            compare(item("channel-sidebar").width, 200);
            root.width = 1025;
            compare(item("channel-sidebar").width, 232);
        }

        function test_settings_signs_out() {
            open("/channels/c1/ch1");
            mouseClick(item("ctx-avatar-btn"));
            mouseClick(item("settings-logout"));
            tryCompare(Session, "signedIn", false);
        }
    }
}
