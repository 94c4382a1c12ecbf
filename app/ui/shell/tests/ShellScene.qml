import QtQuick
import "InkLab.js" as InkLab
import Tavro
import TavroTest
import "tavro-ui:/shell"
import "tavro-ui:/theme"

// The application shell signed in as Maya Lin on the sample workspace, at
// `path`, for the view tests and shell_snapshot.
Item {
    id: scene
    property string path: "/channels/c1/ch1"
    property var ready: InkLab.ready
    property var history: InkLab.general
    readonly property alias shell: loader.item
    readonly property bool signedIn: Session.signedIn

    function start() {
        Service.reply("/api/auth/login", 200, InkLab.loginAnswer);
        Service.reply("/api/channels/ch1/messages", 200, JSON.stringify(scene.history));
        Service.reply("/api/dms/u2", 200, JSON.stringify(InkLab.withJonas));
        Session.login("maya@example.com", "hunter22");
    }
    onSignedInChanged: {
        if (!signedIn) return;
        Service.gatewayEvent("READY", scene.ready);
        Router.replace(scene.path);
        loader.sourceComponent = shellComponent;
    }

    // For pictures: someone types in #general and Maya answers Jonas.
    function typingAndReply() {
        Service.gatewayEvent("TYPING_START", { userId: "u4", channelId: "ch1" });
        const first = find(scene, "message-item");
        if (first) first.view.replyTo(first.messageId);
    }
    function find(item, name) {
        if (item.objectName === name) return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name);
            if (found) return found;
        }
        return null;
    }

    Binding {
        target: Theme
        property: "windowWidth"
        value: scene.width
    }
    Component { id: shellComponent; AppShell {} }
    Loader { id: loader; anchors.fill: parent }
}
