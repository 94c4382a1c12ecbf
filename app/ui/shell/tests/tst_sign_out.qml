import QtQuick
import QtTest
import Tavro
import TavroTest
import "InkLab.js" as InkLab

// The whole interface from its root view: signing out of the shell brings
// the sign-in screen back.
Item {
    id: root
    width: 1280
    height: 800

    Loader {
        id: index
        anchors.fill: parent
        active: false
        source: "tavro-ui:/index.qml"
    }

    TestCase {
        name: "SignOut"
        when: windowShown

        function find(name, from) {
            const walk = item => {
                if (!item || !item.visible) return null;
                if (item.objectName === name) return item;
                for (let i = 0; i < item.children.length; ++i) {
                    const found = walk(item.children[i]);
                    if (found) return found;
                }
                return null;
            };
            return walk(from || index.item);
        }

        function test_sign_out_from_the_settings() {
            Service.reset();
            index.active = true;
            tryVerify(() => index.item !== null && find("login-form") !== null, 5000);
            Service.reply("/api/auth/login", 200, InkLab.loginAnswer);
            Session.login("maya@example.com", "hunter22");
            tryVerify(() => find("app-shell") !== null, 5000);
            Service.gatewayEvent("READY", InkLab.ready);
            tryCompare(Router, "location", "/channels/c1/ch1");
            mouseClick(find("ctx-avatar-btn"));
            mouseClick(find("settings-logout"));
            tryVerify(() => find("login-form") !== null, 5000);
            compare(Session.signedIn, false);
            compare(Router.location, "/auth");
        }
    }
}
