import QtQuick
import QtQuick.Controls.Basic

// The scrollbar of every scrolling region: 4 pixels thick, no track, a
// --border-mid thumb with 4-pixel corners, --border-hi under the pointer.
// Shown whenever the content overflows. Attach it with
// `ScrollBar.vertical: ThinScrollBar {}`.
ScrollBar {
    id: bar
    objectName: "scrollbar"
    padding: 0
    minimumSize: 0.05
    hoverEnabled: true
    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    implicitWidth: orientation === Qt.Vertical ? 4 : 100
    implicitHeight: orientation === Qt.Horizontal ? 4 : 100

    contentItem: Rectangle {
        objectName: "scrollbar-thumb"
        implicitWidth: 4
        implicitHeight: 4
        radius: 4
        color: bar.hovered || bar.pressed ? Theme.borderHi : Theme.borderMid
    }
    background: Item {}
}
