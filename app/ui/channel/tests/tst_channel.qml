import QtQuick
import QtTest
import Tavro
import TavroTest
import "../../shell/tests/InkLab.js" as InkLab
import "../../shell/tests"

// The channel view on the sample workspace's #general: message items, the
// action bar, reactions, replies, edits, deletions, typing and the composer.
// Writes show only when their event returns, so each case sends the event.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: sceneComponent
        ShellScene { anchors.fill: parent }
    }

    TestCase {
        name: "ChannelView"
        when: windowShown

        property var scene: null

        function open(history) {
            Service.reset();
            scene = createTemporaryObject(sceneComponent, root, { history: history || InkLab.general });
            scene.start();
            tryVerify(() => scene.shell !== null, 5000, "the shell did not show");
            tryVerify(() => all("message-item").length === (history || InkLab.general).length, 5000,
                      "the history did not show");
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
            tryVerify(() => all(name, from).length > 0, 1000, "no visible item " + name);
            return all(name, from)[0];
        }
        function messageItem(id) {
            const found = all("message-item").filter(m => m.messageId === id);
            verify(found.length === 1, "no message " + id);
            return found[0];
        }
        function hover(target) { mouseMove(target, target.width / 2, 10); }
        function actions(id) {
            const row = messageItem(id).row;
            hover(row);
            return all("msg-action-btn", item("msg-actions", row)).map(b => b.Accessible.name);
        }
        function message(id, extra) {
            return Object.assign({}, InkLab.general.find(m => m.id === id), extra || {});
        }
        function type(text) {
            const input = item("compose-input");
            input.forceActiveFocus();
            input.text = text;
            return input;
        }

        function test_items_show_author_time_edited_reply_and_reactions() {
            open();
            const edited = messageItem("m3");
            compare(item("msg-author", edited).text, "Maya Lin");
            compare(item("msg-time", edited).text, "09:15");
            verify(item("msg-edited", edited).visible);
            compare(all("msg-edited", messageItem("m1")).length, 0);
            compare(item("msg-author", messageItem("m2")).color, "#f08fc0");
            const reply = messageItem("m4");
            compare(item("msg-reply-author", reply).text, "Jonas Berg");
            const pills = all("reaction-pill", messageItem("m2"));
            compare(pills.map(p => p.text), ["👍 3", "🎉 1"]);
            verify(pills[0].reacted && !pills[1].reacted);
            compare(pills[0].userIds.join(", "), "u1, u2, u4"); // the tooltip
        }

        function test_action_bar_for_own_and_others_messages() {
            open();
            // Others' messages can be reported; one's own edited and deleted.
            compare(actions("m1"), ["React", "Reply", "Report"]);
            compare(actions("m3"), ["React", "Reply", "Edit", "Delete"]);
            hover(item("chat-header"));
            tryVerify(() => all("msg-actions").length === 0);
        }

        function test_markup_and_spaces_show_as_typed() {
            const text = "<b>x</b> &amp;  two  spaces\nsecond line";
            open([message("m1", { content: text })]);
            const content = item("msg-content", messageItem("m1"));
            compare(content.text, Links.styledText(text));
            verify(content.text.indexOf("&lt;b&gt;x&lt;/b&gt; &amp;amp;") === 0, content.text);
            verify(content.lineCount === 2);
            // An address the link rule allows is a link; anything else stays text.
            const linked = "see https://example.com/a and javascript:alert(1)";
            open([message("m1", { content: linked })]);
            const withLink = item("msg-content", messageItem("m1"));
            verify(withLink.text.indexOf('<a href="https://example.com/a">') >= 0, withLink.text);
            verify(withLink.text.indexOf('href="javascript') < 0, withLink.text);
        }

        function test_reply_target_excerpt_and_replied_text() {
            const sixtyOne = "a".repeat(61), sixty = "b".repeat(60), hundred = "c".repeat(100);
            open([message("m1", { content: sixtyOne }), message("m2", { content: sixty }),
                  message("m4", { replyTo: { content: hundred, author: InkLab.general[0].author } })]);
            compare(item("msg-reply-text", messageItem("m4")).text, "c".repeat(80));
            mouseClick(all("msg-action-btn", item("msg-actions", (hover(messageItem("m1").row), messageItem("m1").row)))[1]);
            compare(item("compose-reply-excerpt").text, "a".repeat(60) + "…");
            hover(messageItem("m2").row);
            mouseClick(all("msg-action-btn", item("msg-actions", messageItem("m2").row))[1]);
            compare(item("compose-reply-excerpt").text, sixty);
            compare(item("compose-reply-author").text, "Priya Nair");
            mouseClick(item("compose-cancel-reply"));
            compare(all("compose-reply-bar").length, 0);
        }

        function test_sending_trims_and_waits_for_the_event() {
            open();
            Service.reply("/api/channels/ch1/messages", 201, JSON.stringify(message("m1", { id: "m7" })));
            const input = type("   ");
            keyClick(Qt.Key_Return);
            compare(Service.requestCount("/api/channels/ch1/messages"), 1); // the history only
            compare(input.text, "   ");
            type("");
            keyClick(Qt.Key_Return);
            compare(input.text, ""); // no line break either
            type("  hello  ");
            keyClick(Qt.Key_Return);
            tryCompare(input, "text", "");
            compare(Service.lastBody("/api/channels/ch1/messages").content, "hello");
            compare(all("message-item").length, 6); // nothing shows before the event
            Service.gatewayEvent("MESSAGE_CREATE", message("m1", { id: "m7", content: "hello" }));
            tryVerify(() => all("message-item").filter(m => m.messageId === "m7").length === 1);
        }

        function test_shift_enter_breaks_the_line_and_a_failed_send_says_why() {
            open();
            const input = type("one");
            input.cursorPosition = 3;
            keyClick(Qt.Key_Return, Qt.ShiftModifier);
            compare(input.text, "one\n");
            Service.reply("/api/channels/ch1/messages", 500, JSON.stringify({ error: "Database unavailable" }));
            keyClick(Qt.Key_Return);
            tryCompare(item("compose-error"), "text", "Database unavailable");
            compare(input.text, "one\n");
        }

        function test_editing_to_the_same_or_blank_text_sends_nothing() {
            open();
            const own = messageItem("m3");
            hover(own.row);
            mouseClick(all("msg-action-btn", item("msg-actions", own.row))[2]);
            const field = item("msg-edit-input", own);
            verify(field.activeFocus);
            keyClick(Qt.Key_Return); // unchanged
            tryVerify(() => all("msg-edit-box", own).length === 0);
            hover(own.row);
            mouseClick(all("msg-action-btn", item("msg-actions", own.row))[2]);
            item("msg-edit-input", own).text = "   ";
            keyClick(Qt.Key_Return);
            tryVerify(() => all("msg-edit-box", own).length === 0);
            compare(Service.requestCount("/api/channels/ch1/messages/m3"), 0);

            hover(own.row);
            mouseClick(all("msg-action-btn", item("msg-actions", own.row))[2]);
            Service.reply("/api/channels/ch1/messages/m3", 200, JSON.stringify(message("m3")));
            item("msg-edit-input", own).text = " new words ";
            keyClick(Qt.Key_Return);
            tryVerify(() => all("msg-edit-box", own).length === 0);
            compare(Service.lastBody("/api/channels/ch1/messages/m3").content, " new words ");
            hover(own.row);
            mouseClick(all("msg-action-btn", item("msg-actions", own.row))[2]);
            keyClick(Qt.Key_Escape);
            tryVerify(() => all("msg-edit-box", own).length === 0);
        }

        function test_reactions_toggle_through_the_service() {
            open();
            const reactedPath = "/api/channels/ch1/messages/m2/reactions/" + encodeURIComponent("👍");
            Service.reply(reactedPath, 200, "{}");
            mouseClick(all("reaction-pill", messageItem("m2"))[0]);
            tryVerify(() => Service.lastTarget(reactedPath) !== "");
            compare(Service.requestCount(reactedPath), 1);
            // The strip: the eight quick reactions; a success closes it.
            const row = messageItem("m1").row;
            hover(row);
            mouseClick(all("msg-action-btn", item("msg-actions", row))[0]);
            compare(all("emoji-btn", messageItem("m1")).map(b => b.modelData),
                    ["👍", "❤️", "😂", "🎉", "🔥", "😮", "😢", "😡"]);
            const firePath = "/api/channels/ch1/messages/m1/reactions/" + encodeURIComponent("🔥");
            Service.reply(firePath, 200, "{}");
            mouseClick(all("emoji-btn", messageItem("m1"))[4]);
            tryVerify(() => Service.requestCount(firePath) === 1, 1000, "the reaction was not sent");
            tryVerify(() => all("emoji-strip", messageItem("m1")).length === 0);
            // A press elsewhere closes an open strip.
            hover(row);
            mouseClick(all("msg-action-btn", item("msg-actions", row))[0]);
            item("emoji-strip", messageItem("m1"));
            mouseClick(item("chat-header"));
            tryVerify(() => all("emoji-strip", messageItem("m1")).length === 0);
        }

        function test_deleting_waits_for_the_event() {
            open();
            const own = messageItem("m3");
            Service.reply("/api/channels/ch1/messages/m3", 200, "{}");
            hover(own.row);
            mouseClick(all("msg-action-btn", item("msg-actions", own.row))[3]);
            tryVerify(() => Service.lastTarget("/api/channels/ch1/messages/m3") !== "");
            compare(all("message-item").length, 6);
            Service.gatewayEvent("MESSAGE_DELETE", { id: "m3", channelId: "ch1" });
            tryVerify(() => all("message-item").length === 5);
        }

        function test_typing_line_counts_others_only() {
            open();
            compare(item("typing-bar").text, "");
            Service.gatewayEvent("TYPING_START", { userId: "u1", channelId: "ch1" }); // the user
            compare(item("typing-bar").text, "");
            Service.gatewayEvent("TYPING_START", { userId: "u2", channelId: "ch1" });
            compare(item("typing-bar").text, "Someone is typing…");
            Service.gatewayEvent("TYPING_START", { userId: "u3", channelId: "ch1" });
            compare(item("typing-bar").text, "2 people are typing…");
            Service.advance(5000);
            compare(item("typing-bar").text, "");
        }

        function test_empty_and_unknown_channels() {
            open([]);
            compare(item("messages-empty-text").text, "Welcome to #general");
            compare(item("messages-empty-sub").text, "Say hi and share what you are working on this week");
            Router.push("/channels/c1/nope");
            compare(item("channel-not-found").text, "Channel not found");
        }
    }
}
