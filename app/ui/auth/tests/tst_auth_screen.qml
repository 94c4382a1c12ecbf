import QtQuick
import QtTest
import Tavro
import TavroTest
import "tavro-ui:/auth"
import "tavro-ui:/theme"

// The sign-in screen against the real session store and a scripted service.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: screenComponent
        AuthScreen { anchors.fill: parent }
    }

    TestCase {
        name: "AuthScreen"
        when: windowShown

        property var screen: null

        readonly property string unverified: "Please verify your email to sign in."
        readonly property string mayaJson:
            '{"id":"u1","username":"maya","displayName":"Maya Lin","status":"online"}'

        function init() {
            Service.reset();
            screen = createTemporaryObject(screenComponent, root, { query: ({}) });
            verify(screen !== null);
        }

        function item(name) {
            const found = findChild(screen, name);
            verify(found !== null, "no item " + name);
            return found;
        }
        function type(name, text) {
            const input = item(name);
            input.forceActiveFocus();
            input.text = text;
        }
        function click(name) {
            const target = item(name);
            verify(target.visible && target.enabled, name + " is not clickable");
            mouseClick(target);
        }
        function tab(index) {
            const tabs = item("auth-tabs");
            mouseClick(tabs, index === 0 ? tabs.width / 4 : tabs.width * 3 / 4, 20);
        }
        function signInError(text) {
            Service.reply("/api/auth/login", 401, JSON.stringify({ error: text }));
            type("login-email", "maya@example.com");
            type("login-password", "hunter22");
            click("login-submit");
            tryCompare(Session, "error", text);
        }

        // ---- design values --------------------------------------------------

        function test_card_and_primary_button_follow_the_theme() {
            const card = item("auth-card");
            compare(card.width, 400);
            compare(card.box.color, Theme.bgSurface);
            compare(card.box.radius, Theme.rXl);
            const submit = item("login-submit");
            compare(submit.width, 320); // btn-full inside the card's padding of 40
            compare(findChild(submit, "btn-face").color, Theme.accent);
            compare(screen.color, Theme.bgVoid);
            compare(item("login-email").placeholderText, "you@example.com");
            compare(item("login-password").echoMode, TextInput.Password);
            compare(item("login-email").activeFocus, true);
        }

        function test_error_box_colours() {
            signInError("Invalid email or password");
            const box = item("login-error");
            verify(box.visible);
            compare(box.label.text, "Invalid email or password");
            compare(box.label.color, Theme.red);
            compare(box.box.color, Theme.cssColor("#ff4d6a14"));
            compare(box.box.border.color, Theme.cssColor("#ff4d6a33"));
            compare(box.box.radius, Theme.rSm);
            compare(box.box.border.width, 1);
        }

        // ---- sign-in form ---------------------------------------------------

        function test_sign_in_sends_the_texts_as_typed_and_shows_the_spinner() {
            Service.reply("/api/auth/login", 200,
                          '{"token":"tok","user":' + mayaJson + '}');
            type("login-email", "maya@example.com");
            type("login-password", " hunter22 ");
            keyClick(Qt.Key_Return);
            compare(Session.loading, true);
            const submit = item("login-submit");
            compare(submit.enabled, false);
            compare(submit.busy, true);
            keyClick(Qt.Key_Return); // nothing while the button is disabled
            tryCompare(Session, "signedIn", true);
            compare(Service.requestCount("/api/auth/login"), 1);
            compare(Service.lastBody("/api/auth/login"),
                    { email: "maya@example.com", password: " hunter22 " });
        }

        function test_sign_in_checks_the_fields_first_data() {
            return [
                { tag: "both empty", email: "", password: "", emailHint: "Please fill out this field.",
                  passwordHint: "Please fill out this field." },
                { tag: "malformed address", email: "maya.example.com", password: "x",
                  emailHint: "Please enter a valid email address.", passwordHint: "" },
                { tag: "no password", email: "maya@example.com", password: "", emailHint: "",
                  passwordHint: "Please fill out this field." },
            ];
        }
        function test_sign_in_checks_the_fields_first(data) {
            type("login-email", data.email);
            type("login-password", data.password);
            click("login-submit");
            wait(20);
            compare(Service.requestCount("/api/auth/login"), 0);
            compare(findChild(screen, "login-email-hint").visible, data.emailHint !== "");
            compare(findChild(screen, "login-email-hint").text, data.emailHint);
            compare(findChild(screen, "login-password-hint").text, data.passwordHint);
        }

        function test_resend_offer_needs_the_exact_words_data() {
            return [
                { tag: "unverified", error: unverified, offered: true },
                { tag: "anywhere in the text", error: "Account locked: verify your email first", offered: true },
                { tag: "other letter case", error: "Please Verify Your Email", offered: false },
                { tag: "other error", error: "Invalid email or password", offered: false },
            ];
        }
        function test_resend_offer_needs_the_exact_words(data) {
            signInError(data.error);
            compare(item("resend-link").visible, data.offered);
        }

        function test_resend_button_texts_and_every_press_sends() {
            signInError(unverified);
            const link = item("resend-link");
            compare(link.text, "Resend verification email");
            compare(link.ink, Theme.accentBright);
            compare(link.font.underline, true);
            compare(link.font.pixelSize, 12);

            Service.reply("/api/auth/resend-verification", 200, '{"ok":true}');
            type("login-email", "other@example.com"); // whatever the field holds now
            click("resend-link");
            compare(link.text, "Sending…");
            tryCompare(link, "text", "✓ Verification email sent!");
            compare(Service.lastBody("/api/auth/resend-verification"), { email: "other@example.com" });

            click("resend-link");
            tryVerify(() => Service.requestCount("/api/auth/resend-verification") === 2);
        }

        function test_resend_without_an_answer_returns_to_idle() {
            signInError(unverified);
            Service.setReachable(false);
            type("login-email", "");
            click("resend-link");
            tryCompare(item("resend-link"), "text", "Resend verification email");
        }

        // ---- tabs -----------------------------------------------------------

        function test_switching_tabs_clears_errors_and_keeps_fields() {
            signInError("Invalid email or password");
            tab(1);
            compare(Session.error, "");
            verify(!item("login-form").visible);
            verify(item("register-form").visible);
            compare(item("reg-username").activeFocus, true);

            Service.reply("/api/auth/register", 409, '{"error":"Email already registered"}');
            type("reg-username", "maya");
            type("reg-displayname", "Maya Lin");
            type("reg-email", "maya@example.com");
            type("reg-password", "hunter22");
            click("register-submit");
            tryCompare(item("register-error"), "text", "Email already registered");
            verify(item("register-error").visible);

            tab(0);
            compare(item("register-error").text, "");
            compare(item("login-email").text, "maya@example.com");
            compare(item("login-password").text, "hunter22");
            verify(!item("login-error").visible);
            tab(1);
            compare(item("reg-username").text, "maya");
            compare(item("reg-password").text, "hunter22");
            verify(!item("register-error").visible);
        }

        function test_verified_query_shows_the_banner_and_the_sign_in_tab() {
            tab(1);
            verify(!item("verified-banner").visible);
            screen.query = { verified: "true" };
            verify(item("verified-banner").visible);
            verify(item("login-form").visible);
            screen.query = {};
            verify(item("verified-banner").visible); // stays while shown
        }

        // ---- registration ---------------------------------------------------

        function fillRegistration() {
            tab(1);
            type("reg-username", "maya_lin");
            type("reg-displayname", "Maya Lin");
            type("reg-email", "maya@example.com");
            type("reg-password", "hunter22");
        }

        function test_registration_checks_each_field_data() {
            return [
                { tag: "username pattern", field: "reg-username", text: "maya lin",
                  hint: "Letters, numbers, underscores and hyphens only" },
                { tag: "display name required", field: "reg-displayname", text: "",
                  hint: "Please fill out this field." },
                { tag: "e-mail well-formed", field: "reg-email", text: "maya@", hint: "Please enter a valid email address." },
                { tag: "password length", field: "reg-password", text: "12345",
                  hint: "Please use at least 6 characters." },
            ];
        }
        function test_registration_checks_each_field(data) {
            fillRegistration();
            type(data.field, data.text);
            click("register-submit");
            wait(20);
            compare(Service.requestCount("/api/auth/register"), 0);
            compare(item(data.field + "-hint").text, data.hint);
            verify(item(data.field + "-hint").visible);
        }

        function test_registration_409_without_error_shows_nothing() {
            Service.reply("/api/auth/register", 409, "{}");
            fillRegistration();
            click("register-submit");
            tryVerify(() => Service.requestCount("/api/auth/register") === 1);
            tryCompare(item("register-submit"), "enabled", true);
            verify(!item("register-error").visible);
            verify(item("register-form").visible);
            compare(item("reg-email").text, "maya@example.com");
            compare(Service.lastBody("/api/auth/register"),
                    { username: "maya_lin", displayName: "Maya Lin", email: "maya@example.com",
                      password: "hunter22" });
        }

        function test_registration_without_a_server() {
            Service.setReachable(false);
            fillRegistration();
            click("register-submit");
            tryCompare(item("register-error"), "text", "Could not connect to server. Is the backend running?");
        }

        function test_panel_after_registering_and_its_resend() {
            Service.reply("/api/auth/register", 201, '{"message":"Check your email"}');
            Service.reply("/api/auth/resend-verification", 200, "{}");
            fillRegistration();
            click("register-submit");
            tryVerify(() => item("check-email-panel").visible);
            verify(!item("register-form").visible);
            compare(item("check-email-address").text, "maya@example.com");

            const resend = item("panel-resend");
            compare(resend.text, "Didn't receive it? Resend");
            click("panel-resend");
            compare(resend.text, "Sending…");
            compare(resend.enabled, false);
            tryVerify(() => item("panel-resend-sent").visible);
            compare(item("panel-resend-sent").text, "✓ New verification email sent!");
            compare(item("panel-resend-sent").color, Theme.green);
            compare(Service.lastBody("/api/auth/resend-verification"), { email: "maya@example.com" });

            // The sent flag outlives the panel: a later sign-in error offers it.
            click("back-to-sign-in");
            verify(item("login-form").visible);
            signInError(unverified);
            compare(item("resend-link").text, "✓ Verification email sent!");
            compare(Service.requestCount("/api/auth/resend-verification"), 1);
        }
    }
}
