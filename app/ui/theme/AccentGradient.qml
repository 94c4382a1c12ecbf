import QtQuick
import Qt5Compat.GraphicalEffects

// The accent gradient of logos, community icons and avatar fallbacks: 135°
// from --accent to --cyan across a rounded box of corner radius `radius`.
// Children (initials, pictures) sit on top.
Item {
    id: root
    property real radius: 0

    // The gradient line runs through the centre at 135° and is long enough
    // for the two far corners to take the two end colours.
    readonly property real halfLine: (width + height) / 4

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: root.radius
        color: Theme.accent // shown alone where shader effects are unavailable
    }
    LinearGradient {
        anchors.fill: parent
        source: shape
        start: Qt.point(root.width / 2 - root.halfLine, root.height / 2 - root.halfLine)
        end: Qt.point(root.width / 2 + root.halfLine, root.height / 2 + root.halfLine)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.accent }
            GradientStop { position: 1; color: Theme.cyan }
        }
    }
}
