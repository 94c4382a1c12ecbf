import QtQuick
import Tavro
import "../theme"
import "../settings"

// class `app-shell`: the signed-in application. The context bar beside (or,
// on narrow windows, under) the page the path names.
Item {
    id: shell
    objectName: "app-shell"
    clip: true
    property bool addMenuOpen: false
    property bool settingsOpen: false

    ShellModel {
        id: shellModel
        router: Router
        workspace: Workspace
        session: Session
        timers: Timers
    }
    readonly property ShellModel model: shellModel

    Rectangle {
        anchors.fill: parent
        color: Theme.bgVoid
    }

    ContextBar {
        id: ctxBar
        shell: shellModel
        z: 100
        x: 0
        y: Theme.narrow ? parent.height - height : 0
        width: Theme.narrow ? parent.width : Theme.ctxW
        height: Theme.narrow ? 60 : parent.height
        onAddClicked: shell.addMenuOpen = !shell.addMenuOpen
        onSettingsClicked: shell.settingsOpen = true
    }

    Loader {
        id: page
        objectName: "shell-page"
        // Above the bottom bar on narrow windows, so drawers cover it; the
        // pages leave its 60 pixels free.
        z: Theme.narrow ? 150 : 0
        x: Theme.narrow ? 0 : Theme.ctxW
        width: parent.width - x
        height: parent.height
        sourceComponent: {
            switch (shellModel.page) {
            case ShellPage.Channel: return channelPage;
            case ShellPage.DirectMessages: return dmPage;
            case ShellPage.Discovery: return discoveryPage;
            default: return homePage;
            }
        }
    }
    Component { id: homePage; HomePage {} }
    Component { id: channelPage; ChannelPage { shell: shellModel } }
    Component { id: dmPage; DmPage { shell: shellModel } }
    Component { id: discoveryPage; DiscoveryPage { shell: shellModel } }

    AddCommunityMenu {
        anchors.fill: parent
        z: 900
        visible: shell.addMenuOpen
        onCloseRequested: shell.addMenuOpen = false
    }

    Loader {
        anchors.fill: parent
        z: 1000
        active: shell.settingsOpen
        sourceComponent: UserSettings {
            onCloseRequested: shell.settingsOpen = false
        }
    }
}
