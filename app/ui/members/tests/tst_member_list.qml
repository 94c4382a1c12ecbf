import QtQuick
import QtTest
import Tavro
import TavroTest
import "../../shell/tests"
import "../../shell/tests/InkLab.js" as InkLab
import "tavro-ui:/channel"
import "tavro-ui:/reports"
import "tavro-ui:/theme"

// The member list on the sample workspace, signed in as Maya Lin: sections,
// badges and presence, the context menu by rights, moderation with its
// questions, blocking, the collapsed strip and reports.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: sceneComponent
        ShellScene { anchors.fill: parent }
    }

    Component {
        id: actionsComponent
        MessageActions {}
    }
    Component {
        id: reportComponent
        ReportDialog {}
    }
    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "MemberList"
        when: windowShown

        property var scene: null

        function init() {
            Service.reset();
            root.width = 1280;
            root.height = 800;
        }
        function cleanup() {
            root.Window.window.height = 800;
            for (const id of Blocked.ids)
                Blocked.unblock(id);
        }

        // The sample workspace changed by `change(ready)`.
        function workspace(change) {
            const ready = JSON.parse(JSON.stringify(InkLab.ready));
            if (change) change(ready);
            return ready;
        }
        function open(ready) {
            scene = createTemporaryObject(sceneComponent, root, { ready: ready || InkLab.ready });
            scene.start();
            tryVerify(() => scene.shell !== null, 5000, "the shell did not show");
            tryVerify(() => all("member-row").length > 0, 2000, "no member rows");
        }

        // Visible items of that name in the window (popups included).
        function all(name, from) {
            const found = [];
            const walk = item => {
                if (!item || !item.visible) return;
                if (item.objectName === name) found.push(item);
                for (let i = 0; i < item.children.length; ++i) walk(item.children[i]);
            };
            walk(from || root.Window.window.contentItem);
            return found;
        }
        function item(name, from) {
            tryVerify(() => all(name, from).length > 0, 1000, "no visible item " + name);
            return all(name, from)[0];
        }
        function row(name) {
            tryVerify(() => all("member-row").some(r => r.name === name), 1000, "no row for " + name);
            return all("member-row").filter(r => r.name === name)[0];
        }
        // The rows' names from top to bottom.
        function names() {
            return all("member-row").sort((a, b) => a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y)
                                    .map(r => r.name);
        }
        function rowsAre(expected) {
            tryVerify(() => JSON.stringify(names()) === JSON.stringify(expected), 1000,
                      "rows " + names() + " are not " + expected);
        }
        function sections() {
            return all("member-section-title").sort((a, b) => a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y)
                                              .map(t => t.title);
        }
        // A popup's item once it stands still (laid out, done sliding in).
        function settled(name) {
            let last = "";
            tryVerify(() => {
                const found = all(name);
                const place = found.length > 0 ? JSON.stringify(found[0].mapToItem(null, 0, 0)) : "";
                const still = place !== "" && place === last;
                last = place;
                return still;
            }, 2000, name + " did not settle");
            return all(name)[0];
        }
        function sectionsAre(expected) {
            tryVerify(() => JSON.stringify(sections()) === JSON.stringify(expected), 1000,
                      "sections " + sections() + " are not " + expected);
        }
        function title() { return item("member-list-title").title; }
        function menuLabels() { return all("member-menu-item").map(i => i.text); }
        function menuItem(label) {
            tryVerify(() => menuLabels().includes(label), 1000, "no menu item " + label);
            return all("member-menu-item").filter(i => i.text === label)[0];
        }
        function openMenu(name) {
            const r = row(name);
            mouseClick(r, r.width / 2, r.height / 2, Qt.RightButton);
            tryVerify(() => all("member-menu").length === 1, 1000, "no menu for " + name);
            return settledMenu();
        }
        // The menu once laid out and done sliding in.
        function settledMenu() {
            const m = item("member-menu");
            tryVerify(() => {
                const items = all("member-menu-item");
                return m.opacity === 1 && items.length > 1 && items[1].y > items[0].y;
            }, 1000, "the menu did not settle");
            return m;
        }
        function menuClosed() {
            tryVerify(() => all("member-menu").length === 0, 1000, "the menu stayed open");
        }

        function test_sections_badges_and_presence() {
            open(workspace(ready => ready.members[0].roles = ["mod"])); // the owner is a mod too
            compare(title(), "Members — 6");
            compare(item("member-list-title").text, "MEMBERS — 6");
            sectionsAre(["Online — 4", "Offline — 2"]);
            rowsAre(["Maya Lin", "Jonas Berg", "Priya Nair", "Tomás Ruiz", "Ana Sousa", "Kai Müller"]);
            // name: badge, shown status, dimmed, " (you)"
            const table = {
                "Maya Lin": ["👑", "online", false, true],
                "Jonas Berg": ["🛡️", "online", false, false],
                "Priya Nair": ["", "idle", false, false],
                "Ana Sousa": ["", "dnd", false, false],   // offline section, red dot, not dimmed
                "Kai Müller": ["", "offline", true, false]
            };
            for (const name in table) {
                const r = row(name);
                const [badge, status, dimmed, you] = table[name];
                compare(r.badge, badge, name);
                compare(r.status, status, name);
                compare(r.dimmed, dimmed, name);
                compare(all("member-you", r).length, you ? 1 : 0, name);
            }
            compare(item("ctx-status-dot", row("Ana Sousa")).color, Theme.red);
            compare(item("member-badge", row("Maya Lin")).tip, "Owner");
            compare(item("member-custom-status", row("Tomás Ruiz")).text, "Sketching wireframes");
            compare(row("Jonas Berg").Accessible.name, "Jonas Berg, online, Moderator");

            // Kai comes online: one row moves, the counts follow.
            Service.gatewayEvent("PRESENCE_UPDATE", { userId: "u6", status: "online" });
            rowsAre(["Maya Lin", "Jonas Berg", "Priya Nair", "Tomás Ruiz", "Kai Müller", "Ana Sousa"]);
            sectionsAre(["Online — 5", "Offline — 1"]);
            verify(!row("Kai Müller").dimmed);

            // A click on another's row opens the conversation; the own row does nothing.
            mouseClick(row("Maya Lin"));
            compare(Router.location, "/channels/c1/ch1");
            mouseClick(row("Priya Nair"));
            compare(Router.location, "/dms/u3");
        }

        function test_owner_menu_and_the_moderator_toggle() {
            open();
            const menu = openMenu("Jonas Berg");
            compare(item("member-menu-name", menu).text, "Jonas Berg");
            compare(item("member-menu-username", menu).text, "@jonas");
            compare(menuLabels(), ["Send message", "Report user", "Block user", "Remove moderator",
                                   "Kick from server", "Ban from server"]);
            // The own row opens no menu; a press outside closes it.
            mouseClick(item("member-menu-outside"), 400, 400);
            menuClosed();
            const self = row("Maya Lin");
            mouseClick(self, self.width / 2, self.height / 2, Qt.RightButton);
            wait(50);
            compare(all("member-menu").length, 0);

            Service.reply("/api/communities/c1/members/u3/roles/mod", 200, "{}");
            openMenu("Priya Nair");
            mouseClick(menuItem("Make moderator"));
            menuClosed();
            compare(Service.requestCount("/api/communities/c1/members/u3/roles/mod"), 1);
            tryCompare(row("Priya Nair"), "badge", "🛡️");
            openMenu("Priya Nair");
            verify(menuLabels().includes("Remove moderator"));
        }

        function test_moderator_menu() {
            // Jonas owns Ink Lab; Maya moderates it.
            open(workspace(ready => {
                ready.communities[0].ownerId = "u2";
                ready.members[0].roles = ["mod"];
                ready.members[1].roles = [];
            }));
            openMenu("Priya Nair");
            compare(menuLabels(), ["Send message", "Report user", "Block user", "Kick from server",
                                   "Ban from server"]);
            keyClick(Qt.Key_Escape);
            menuClosed();
            openMenu("Jonas Berg");
            compare(menuLabels(), ["Send message", "Report user", "Block user"]);
            mouseClick(menuItem("Send message"));
            menuClosed();
            compare(Router.location, "/dms/u2");
        }

        function test_kick_asks_first_and_cancel_keeps_the_menu() {
            open();
            Service.reply("/api/communities/c1/members/u4", 200, "{}");
            openMenu("Tomás Ruiz");
            mouseClick(menuItem("Kick from server"));
            compare(settled("confirm-text").text, "Kick this member from the community?");
            compare(item("modal").Accessible.description, "Kick this member from the community?");
            mouseClick(item("confirm-cancel"));
            tryVerify(() => all("confirm-text").length === 0, 1000, "the question stayed");
            compare(all("member-menu").length, 1);
            compare(Service.requestCount("/api/communities/c1/members/u4"), 0);

            mouseClick(menuItem("Kick from server"));
            mouseClick(settled("confirm-ok"));
            menuClosed();
            rowsAre(["Maya Lin", "Jonas Berg", "Priya Nair", "Ana Sousa", "Kai Müller"]);
            compare(Service.requestCount("/api/communities/c1/members/u4"), 1);
            compare(title(), "Members — 5");

            // A refused ban changes nothing and says nothing.
            Service.reply("/api/communities/c1/bans/u5", 403, JSON.stringify({ error: "No" }));
            openMenu("Ana Sousa");
            mouseClick(menuItem("Ban from server"));
            compare(settled("confirm-text").text, "Ban this member? They will not be able to rejoin.");
            keyClick(Qt.Key_Return); // OK has the focus
            menuClosed();
            tryVerify(() => Service.requestCount("/api/communities/c1/bans/u5") === 1);
            wait(50);
            verify(row("Ana Sousa"));
        }

        function test_menu_stays_inside_the_window_near_its_corner() {
            root.Window.window.height = 380;
            root.height = 380;
            open();
            const kai = row("Kai Müller");
            mouseClick(kai, kai.width - 4, kai.height - 2, Qt.RightButton);
            const menu = settledMenu();
            const place = menu.mapToItem(null, 0, 0);
            const window = root.Window.window;
            compare(place.x, window.width - 210);
            compare(place.y, window.height - 260);
            verify(place.x + menu.width <= window.width && place.y + menu.height <= window.height);
        }

        function test_blocking_hides_at_once_and_unblocking_brings_back() {
            open();
            openMenu("Priya Nair");
            mouseClick(menuItem("Block user"));
            menuClosed();
            rowsAre(["Maya Lin", "Jonas Berg", "Tomás Ruiz", "Ana Sousa", "Kai Müller"]);
            compare(title(), "Members — 5");
            sectionsAre(["Online — 3", "Offline — 2"]);
            compare(Blocked.ids, ["u3"]);
            compare(Service.requestCount("/api/communities/c1/members/u3"), 0); // nothing sent

            mouseClick(item("ctx-settings-btn"));
            const blocked = settled("blocked-user-row");
            compare(item("blocked-user-name", blocked).text, "Priya Nair");
            compare(item("blocked-user-unblock", blocked).Accessible.name, "Unblock Priya Nair");
            mouseClick(item("blocked-user-unblock", blocked));
            tryVerify(() => all("blocked-user-row").length === 0);
            verify(item("blocked-users-empty").visible);
            mouseClick(item("settings-close"));
            rowsAre(["Maya Lin", "Jonas Berg", "Priya Nair", "Tomás Ruiz", "Ana Sousa", "Kai Müller"]);
        }

        function test_collapsed_strip_shows_twelve_and_the_rest() {
            open(workspace(ready => {
                for (let i = 0; i < 11; ++i) {
                    const u = InkLab.user("n" + i, "n" + i, "Newcomer " + i, "online");
                    ready.members.push(InkLab.member(u, "c1"));
                }
            }));
            sectionsAre(["Online — 15", "Offline — 2"]);
            mouseClick(item("member-list-collapse"));
            tryVerify(() => all("member-list").length === 0);
            const strip = item("member-strip");
            compare(strip.width, 48);
            compare(all("member-strip-circle").length, 12);
            compare(item("member-strip-more").text, "+3");
            compare(item("member-strip-count").text, "15");
            const circles = all("member-strip-circle");
            compare(circles[0].tip, "Maya Lin (Owner)");
            compare(circles[1].tip, "Jonas Berg (Moderator)");
            compare(circles[2].tip, "Priya Nair");
            // The own circle opens a conversation too.
            mouseClick(circles[0]);
            compare(Router.location, "/dms/u1");
        }

        function test_kicked_user_leaves_the_community_for_home() {
            open();
            Service.gatewayEvent("MEMBER_LEAVE", { communityId: "c1", userId: "u1" });
            tryCompare(Router, "location", "/channels/c2/ch6");
            verify(!all("ctx-community-btn").some(b => b.tip === "Ink Lab"));
            rowsAre(["Maya Lin", "Jonas Berg"]);
        }

        function test_report_a_user_confirms_even_when_the_server_fails() {
            open();
            Service.reply("/api/reports", 500, JSON.stringify({ error: "database is down" }));
            openMenu("Jonas Berg");
            mouseClick(menuItem("Report user"));
            menuClosed();
            compare(item("modal-title").text, "Report User");
            settled("report-submit");
            compare(item("report-target").text, "Jonas Berg");
            compare(all("report-reason").map(r => r.text),
                    ["Harassment or bullying", "Hate speech or discrimination", "Spam or scam",
                     "Impersonation", "Inappropriate content", "Threats or violence", "Other"]);
            const submit = item("report-submit");
            verify(!submit.enabled);
            mouseClick(submit);
            compare(Service.requestCount("/api/reports"), 0);

            mouseClick(all("report-reason")[3]);
            verify(all("report-reason")[3].checked);
            verify(submit.enabled);
            mouseClick(submit);
            tryVerify(() => all("report-done-title").length === 1, 2000, "no confirmation");
            compare(item("report-done-title").text, "Report submitted");
            compare(all("report-submit").length, 0);
            compare(Service.lastBody("/api/reports"),
                    { targetType: "user", targetId: "u2", reason: "Impersonation", details: "" });
            mouseClick(item("report-close"));
            tryVerify(() => all("report-done-title").length === 0);
        }

        function test_report_a_message_from_its_action_bar() {
            // Others' messages offer "Report" (and no edit or delete); own ones do not.
            const others = createTemporaryObject(actionsComponent, root, { own: false });
            const names = bar => all("msg-action-btn", bar).map(b => b.Accessible.name);
            compare(names(others), ["React", "Reply", "Report"]);
            compare(names(createTemporaryObject(actionsComponent, root, { own: true, y: 100 })),
                    ["React", "Reply", "Edit", "Delete"]);
            const reported = signalSpy.createObject(root, { target: others, signalName: "report" });
            mouseClick(all("msg-action-btn", others)[2]);
            compare(reported.count, 1);

            Service.reply("/api/reports", 201, "{}");
            const dialog = createTemporaryObject(reportComponent, root);
            dialog.openFor("message", "m1", "Jonas Berg");
            compare(item("modal-title").text, "Report Message");
            settled("report-submit");
            compare(all("report-reason").map(r => r.text),
                    ["Spam or scam", "Harassment", "Hate speech", "Misinformation",
                     "Inappropriate content", "Other"]);
            mouseClick(all("report-reason")[0]);
            const details = item("report-details").input;
            details.text = "x".repeat(510);
            compare(details.length, 500);
            mouseClick(item("report-submit"));
            tryVerify(() => all("report-done-title").length === 1, 2000, "no confirmation");
            const body = Service.lastBody("/api/reports");
            compare([body.targetType, body.targetId, body.reason, body.details.length],
                    ["message", "m1", "Spam or scam", 500]);

            // Opened again, it starts afresh.
            mouseClick(item("report-close"));
            dialog.openFor("user", "u3", "Priya Nair");
            compare(item("modal-title").text, "Report User");
            verify(all("report-reason").every(r => !r.checked));
            compare(item("report-details").input.text, "");
            verify(!item("report-submit").enabled);
            dialog.close();
        }
    }
}
