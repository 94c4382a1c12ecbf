import QtQuick

// Covers what lies outside a rounded box's corners with `color`, the colour
// around the box: a picture under it then ends in the box's rounded corners
// (rectangular clips are all both scene graphs share).
Item {
    id: corners
    property real radius: 14
    property color color: "black"

    Repeater {
        model: [Qt.point(0, 0), Qt.point(1, 0), Qt.point(0, 1), Qt.point(1, 1)]
        delegate: Item {
            required property point modelData
            // A corner's square, clipped, showing the inside of a thick rounded
            // border whose inner edge is the corner's arc.
            readonly property real band: corners.radius * 0.5 + 1
            x: modelData.x ? corners.width - corners.radius : 0
            y: modelData.y ? corners.height - corners.radius : 0
            width: corners.radius
            height: corners.radius
            clip: true
            Rectangle {
                x: (parent.modelData.x ? -corners.radius : 0) - parent.band
                y: (parent.modelData.y ? -corners.radius : 0) - parent.band
                width: 2 * (corners.radius + parent.band)
                height: 2 * (corners.radius + parent.band)
                radius: corners.radius + parent.band
                color: "transparent"
                border.width: parent.band
                border.color: corners.color
            }
        }
    }
}
