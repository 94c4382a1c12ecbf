import QtQuick
import Tavro
import "../../shell/tests"
import "tavro-ui:/reports"

// The shell on the sample workspace for pictures of the member list:
// ui_snapshot MembersScene.qml OUT.png 1280 800 --call menu | collapse |
// report | messageReport | settings | drawer (on a narrow window).
ShellScene {
    id: scene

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
        return walk(from || scene.Window.window.contentItem);
    }
    function memberList() { return find("member-list").parent; }
    // Jonas's context menu near his row.
    function menu() { memberList().model.openMenu("u2", 1100, 150, scene.width, scene.height); }
    function collapse() { memberList().model.collapsed = true; }
    function report() {
        memberList().reportDialog.openFor("user", "u2", "Jonas Berg");
        memberList().reportDialog.model.reason = "Impersonation";
    }
    function messageReport() { messageDialog.openFor("message", "m1", "Jonas Berg"); }
    function drawer() { find("mobile-show-members").clicked(); }
    function settings() {
        Blocked.block("u5");
        find("ctx-settings-btn").clicked();
    }

    ReportDialog { id: messageDialog }
}
