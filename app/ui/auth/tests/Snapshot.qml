import QtQuick
import Tavro
import TavroTest
import "tavro-ui:/auth"

// The sign-in screens in chosen states, to look at (auth_snapshot).
Item {
    id: scene
    property string name: "signin"

    readonly property var scenes: ({
        // As after a sign-in that the server refused for an unconfirmed address.
        signin: function () {
            Service.reply("/api/auth/login", 403, '{"error":"Please verify your email to sign in."}');
            Router.replace("/auth");
            loader.sourceComponent = authScreen;
            const screen = loader.item;
            findInput(screen, "login-email").text = "maya@example.com";
            findInput(screen, "login-password").text = "hunter22";
            Session.login("maya@example.com", "hunter22");
            screen.forceActiveFocus();
        },
        register: function () {
            loader.sourceComponent = authScreen;
            const screen = loader.item;
            screen.model.selectTab("register");
            findInput(screen, "reg-username").text = "maya lin";
            findInput(screen, "reg-email").text = "maya@";
            findInput(screen, "reg-password").text = "12345";
            screen.submitRegistration();
        },
        panel: function () {
            Service.reply("/api/auth/register", 201, '{"message":"ok"}');
            loader.sourceComponent = authScreen;
            loader.item.model.selectTab("register");
            loader.item.model.submitRegistration("maya", "Maya Lin", "maya@example.com", "hunter22");
        },
        verified: function () {
            loader.sourceComponent = authScreen;
            loader.item.query = { verified: "true" };
        },
        "verify-success": function () {
            loader.setSource("tavro-ui:/auth/VerifyEmailPage.qml", { query: { success: "true" } });
        },
        "verify-error": function () {
            loader.setSource("tavro-ui:/auth/VerifyEmailPage.qml", { query: { error: "expired" } });
        }
    })

    function findInput(item, name) {
        if (item.objectName === name) return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findInput(item.children[i], name);
            if (found) return found;
        }
        return null;
    }

    Component { id: authScreen; AuthScreen {} }
    Loader { id: loader; anchors.fill: parent }

    Component.onCompleted: scenes[name]()
}
