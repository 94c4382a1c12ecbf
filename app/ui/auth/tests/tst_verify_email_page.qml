import QtQuick
import QtTest
import Tavro
import TavroTest
import "tavro-ui:/auth"
import "tavro-ui:/theme"

// The verification page: which rule its parameters pick, what each phase
// shows, and where it leads, on virtual time.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: pageComponent
        VerifyEmailPage { anchors.fill: parent }
    }

    TestCase {
        name: "VerifyEmailPage"
        when: windowShown

        readonly property string invalid: "This link is invalid or has expired."

        function init() {
            Service.reset();
        }

        function open(query) {
            Router.replace("/verify-email");
            const page = createTemporaryObject(pageComponent, root, { query: query });
            verify(page !== null);
            return page;
        }
        function item(page, name) {
            const found = findChild(page, name);
            verify(found !== null, "no item " + name);
            return found;
        }

        function test_rules_data() {
            return [
                { tag: "success wins over a token", query: { success: "true", token: "abc" },
                  answer: null, phase: "success", requests: 0 },
                { tag: "any error parameter", query: { error: "TokenExpiredError: jwt expired", token: "abc" },
                  answer: null, phase: "error", text: invalid, requests: 0 },
                { tag: "no parameters", query: {}, answer: null, phase: "error", text: invalid, requests: 0 },
                { tag: "empty token", query: { token: "" }, answer: null, phase: "error", text: invalid, requests: 0 },
                { tag: "success false without error", query: { token: "abc" }, answer: [400, '{"success":false}'],
                  phase: "error", text: "Verification failed.", requests: 1 },
                { tag: "server's error text", query: { token: "abc", error: "" },
                  answer: [400, '{"success":false,"error":"Token expired"}'], phase: "error",
                  text: "Token expired", requests: 1 },
                { tag: "answer not JSON", query: { token: "abc" }, answer: [502, "Bad gateway"],
                  phase: "error", text: "Could not connect to server.", requests: 1 },
                { tag: "verified", query: { token: "a b&c" }, answer: [200, '{"success":true}'],
                  phase: "success", requests: 1 },
            ];
        }
        function test_rules(data) {
            if (data.answer)
                Service.reply("/api/auth/verify-email", data.answer[0], data.answer[1]);
            const page = open(data.query);
            tryCompare(page.model, "phase", data.phase);
            compare(Service.requestCount("/api/auth/verify-email"), data.requests);
            if (data.requests > 0)
                compare(Service.lastTarget("/api/auth/verify-email"),
                        "/api/auth/verify-email?token=" + encodeURIComponent(data.query.token));
            const heading = item(page, "verify-heading");
            if (data.phase === "error") {
                compare(heading.text, "Verification failed");
                compare(item(page, "verify-error").text, data.text);
                verify(item(page, "verify-error").visible);
                verify(item(page, "verify-back").visible);
            } else {
                compare(heading.text, "Email verified!");
                compare(item(page, "verify-success-text").text,
                        "Your account is now active. Taking you to sign in…");
                verify(!item(page, "verify-back").visible);
            }
        }

        function test_loading_phase_while_the_answer_is_out() {
            Service.setReachable(false);
            const page = open({ token: "abc" });
            compare(page.model.phase, "loading");
            verify(item(page, "verify-loading").visible);
            tryCompare(page.model, "errorText", "Could not connect to server.");
        }

        function test_success_leads_to_sign_in_after_2500_ms_with_a_history_entry() {
            open({ success: "true" });
            Service.advance(2499);
            compare(Router.location, "/verify-email");
            Service.advance(1);
            compare(Router.location, "/auth?verified=true");
            Router.back();
            compare(Router.location, "/verify-email");
        }

        function test_the_way_on_is_kept_when_the_page_goes_away() {
            const page = open({ success: "true" });
            page.destroy();
            wait(0);
            Service.advance(2500);
            compare(Router.location, "/auth?verified=true");
        }

        function test_back_to_sign_in() {
            const page = open({});
            mouseClick(item(page, "verify-back"));
            compare(Router.location, "/auth");
            Router.back();
            compare(Router.location, "/verify-email");
        }
    }
}
