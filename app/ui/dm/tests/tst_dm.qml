import QtQuick
import QtTest
import Tavro
import TavroTest
import "../../shell/tests/InkLab.js" as InkLab
import "../../shell/tests"

// The direct-message view in the shell on the sample workspace.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: sceneComponent
        ShellScene { anchors.fill: parent }
    }

    TestCase {
        name: "DmView"
        when: windowShown

        property var scene: null

        function dm(id, author, time, content) {
            return { id: id, authorId: author.id, author: author, content: content,
                     createdAt: "2026-12-15T" + time + ".000Z" };
        }
        function answer(userId, messages) {
            const peer = [InkLab.jonas, InkLab.priya, InkLab.tomas].find(u => u.id === userId);
            const ids = ["u1", userId].sort();
            return JSON.stringify({ conv: { id: ids.join(":"), participantIds: ids,
                                            participants: peer ? [InkLab.maya, peer] : [InkLab.maya],
                                            lastMessage: null },
                                    messages: messages });
        }
        function open(path, replies) {
            Service.reset();
            scene = createTemporaryObject(sceneComponent, root, { path: path });
            scene.start(); // scripts the sample's answers; these replace them
            for (const p in replies) Service.reply(p, replies[p].status || 200, replies[p].body);
            tryVerify(() => scene.shell !== null, 5000, "the shell did not show");
        }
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

        function test_rows_group_by_author_within_five_minutes() {
            open("/dms/u2", { "/api/dms/u2": { body: answer("u2", [
                dm("d1", InkLab.jonas, "10:00:00", "one"), dm("d2", InkLab.jonas, "10:04:59", "two"),
                dm("d3", InkLab.jonas, "10:09:58", "three"), dm("d4", InkLab.maya, "10:10:00", "mine"),
                dm("d5", InkLab.jonas, "10:11:00", "again") ]) } });
            tryVerify(() => all("msg-row").length === 5);
            compare(all("msg-row").map(r => r.grouped), [false, true, true, false, false]);
            compare(all("msg-author").map(a => a.text), ["Jonas Berg", "Maya Lin", "Jonas Berg"]);
            compare(item("chat-header-name").text, "Jonas Berg");
            compare(item("chat-header-topic").text, "@jonas");
            compare(item("compose-input").placeholderText, "Message Jonas Berg");
            compare(Service.requestCount("/api/dms/u2"), 1);
        }

        function test_peer_known_from_members_starts_a_conversation() {
            open("/dms/u4", { "/api/dms/u4": { body: answer("u4", []) } });
            compare(item("dm-start-name").text, "Tomás Ruiz");
            compare(item("dm-header-custom-status").text, "· Sketching wireframes");
            Service.reply("/api/dms/u4", 201, JSON.stringify(dm("d9", InkLab.maya, "10:00:00", "hey")));
            const input = item("compose-input");
            input.forceActiveFocus();
            input.text = "  hey  ";
            keyClick(Qt.Key_Return);
            tryCompare(input, "text", "");
            compare(Service.lastBody("/api/dms/u4").content, "hey");
            // It shows with the event.
            Service.gatewayEvent("DM_MESSAGE_CREATE", { conv: JSON.parse(answer("u4", [])).conv,
                                                        message: dm("d9", InkLab.maya, "10:00:00", "hey") });
            tryVerify(() => all("msg-row").length === 1);
            compare(all("messages-empty").length, 0);
        }

        function test_unknown_user() {
            open("/dms/u99", { "/api/dms/u99": { status: 404, body: '{"error":"User not found"}' } });
            compare(item("user-not-found").text, "User not found");
        }

        function test_a_long_conversation_opens_at_its_end() {
            const many = [];
            for (let i = 0; i < 300; ++i)
                many.push(dm("d" + i, i % 2 ? InkLab.jonas : InkLab.maya, "10:" + String(Math.floor(i / 10)).padStart(2, "0")
                             + ":" + String((i % 10) * 6).padStart(2, "0"), "message " + i));
            open("/dms/u2", { "/api/dms/u2": { body: answer("u2", many) } });
            const list = item("messages-list");
            tryVerify(() => list.count === 300 && list.atYEnd, 3000, "not at the end");
            verify(all("msg-content").some(c => c.text === "message 299"));
        }
    }
}
