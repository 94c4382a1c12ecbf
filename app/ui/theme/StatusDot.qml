import QtQuick

// class `ctx-status-dot`: a 9-pixel presence dot, its 2-pixel ring in
// --bg-void drawn inside that size, coloured by `status` ("online", "idle",
// "dnd", anything else offline); `ring` gives the ring another colour
// (the surface it sits on). Place it at the avatar's bottom right
// with 1 pixel to spare: `anchors { right: parent.right; bottom:
// parent.bottom; margins: 1 }`.
Rectangle {
    property string status: "offline"
    property color ring: Theme.bgVoid
    objectName: "ctx-status-dot"
    width: 9
    height: 9
    radius: width / 2
    color: Theme.statusColor(status)
    border.width: 2
    border.color: ring
}
