import QtQuick
import Tavro
import "../theme"

// class `ctx-bar`: the rail of home, direct-message and community buttons;
// a column on the left of wide windows, a 60-pixel bar along the bottom of
// narrow ones (Theme.narrow).
Rectangle {
    id: ctxBar
    objectName: "ctx-bar"
    required property ShellModel shell
    signal addClicked()
    signal settingsClicked()

    color: Theme.bgVoid
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Context bar"

    // The right border of the column, the top border of the bar.
    Rectangle {
        width: Theme.narrow ? parent.width : 1
        height: Theme.narrow ? 1 : parent.height
        anchors.right: parent.right
        color: Theme.border
    }

    Loader {
        anchors.fill: parent
        anchors.topMargin: Theme.narrow ? 1 : 0
        anchors.rightMargin: Theme.narrow ? 0 : 1
        sourceComponent: Theme.narrow ? bottomBar : rail
    }
    Component {
        id: rail
        ContextRail {
            shell: ctxBar.shell
            onAddClicked: ctxBar.addClicked()
            onSettingsClicked: ctxBar.settingsClicked()
        }
    }
    Component {
        id: bottomBar
        ContextBottomBar {
            shell: ctxBar.shell
            onAddClicked: ctxBar.addClicked()
            onSettingsClicked: ctxBar.settingsClicked()
        }
    }
}
