import QtQuick
import "../theme"

// Places a sidebar: beside the main column on wide windows; on narrow ones
// a drawer at the left or right edge (80 % of the window, at most
// `maxDrawerWidth`), parked off-screen and sliding in while `open`. A slot
// that is not a `drawer` (the collapsed member strip) stays beside the main
// column at every width.
Item {
    id: slot
    property bool rightEdge: false
    property bool open: false
    property real wideWidth: Theme.sideW
    property real maxDrawerWidth: 300
    property bool drawer: true
    readonly property bool asDrawer: Theme.narrow && drawer
    property real pageWidth: parent ? parent.width : 0
    default property alias content: holder.data

    readonly property real drawerWidth: Math.min(pageWidth * 0.8, maxDrawerWidth)
    // The width it takes from the main column.
    readonly property real footprint: asDrawer || !visible ? 0 : width

    width: asDrawer ? drawerWidth : wideWidth
    height: parent ? parent.height : 0
    z: asDrawer ? 200 : 0
    x: {
        if (!asDrawer) return rightEdge ? pageWidth - width : 0;
        if (rightEdge) return open ? pageWidth - width : pageWidth;
        return open ? 0 : -width;
    }
    Behavior on x {
        enabled: slot.asDrawer
        NumberAnimation { duration: 250; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
    }

    BoxShadow {
        target: holder
        shadow: Theme.shadowLg
        visible: slot.asDrawer && slot.open
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
