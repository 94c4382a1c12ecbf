import QtQuick
import Qt5Compat.GraphicalEffects

// class `auth-screen` with its `auth-bg-glow`: the full-window backdrop of the
// sign-in screens, --bg-void with two faint radial glows; its children are
// stacked and centred above
// the glow.
Rectangle {
    id: screen
    objectName: "auth-screen"
    default property alias content: centre.data

    color: Theme.bgVoid
    clip: true

    Item {
        objectName: "auth-bg-glow"
        anchors.fill: parent
        enabled: false

        // Ellipse radii 600×500 at 30 % 50 %, and 400×400 at 70 % 40 %,
        // fading out at 70 % of the radius.
        RadialGradient {
            anchors.fill: parent
            horizontalOffset: parent.width * (0.3 - 0.5)
            verticalOffset: 0
            horizontalRadius: 600
            verticalRadius: 500
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.cssColor("#7c5cbf0a") }
                GradientStop { position: 0.7; color: Theme.cssColor("#7c5cbf00") }
            }
        }
        RadialGradient {
            anchors.fill: parent
            horizontalOffset: parent.width * (0.7 - 0.5)
            verticalOffset: parent.height * (0.4 - 0.5)
            horizontalRadius: 400
            verticalRadius: 400
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.cssColor("#00d4ff07") }
                GradientStop { position: 0.7; color: Theme.cssColor("#00d4ff00") }
            }
        }
    }

    Column {
        id: centre
        anchors.centerIn: parent
    }
}
