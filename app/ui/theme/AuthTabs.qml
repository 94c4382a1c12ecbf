import QtQuick
import QtQuick.Layouts

// class `auth-tabs`: the row of equal-width `auth-tab`s on --bg-raised,
// 24 pixels of space below. `tabs` names them; the one at `currentIndex` is
// active; a click emits activated(index) and the view moves currentIndex.
// Screen readers get a tab list of page tabs with the active one selected;
// it is named by its tabs unless the view sets Accessible.name.
Item {
    id: tabBar
    objectName: "auth-tabs"
    property var tabs: []
    property int currentIndex: 0
    signal activated(int index)

    width: parent ? parent.width : implicitWidth
    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 8
    implicitHeight: track.height + 24
    Accessible.role: Accessible.PageTabList
    Accessible.name: tabs.join(", ")

    Rectangle {
        id: track
        width: parent.width
        height: row.implicitHeight + 8
        radius: Theme.rMd
        color: Theme.bgRaised

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4

            Repeater {
                model: tabBar.tabs
                AuthTab {
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1 // equal shares whatever the text
                    text: modelData
                    active: index === tabBar.currentIndex
                    onClicked: tabBar.activated(index)
                }
            }
        }
    }
}
