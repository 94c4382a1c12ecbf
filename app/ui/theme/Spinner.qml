import QtQuick
import QtQuick.Shapes

// class `spinner`: a ring in --border-mid whose top quarter is --accent,
// one turn every 0.7 s.
Item {
    id: spinner
    objectName: "spinner"
    property real ringWidth: 2
    implicitWidth: 20
    implicitHeight: 20

    Shape {
        id: ring
        anchors.fill: parent
        readonly property real radius: (Math.min(width, height) - spinner.ringWidth) / 2

        ShapePath {
            strokeColor: Theme.borderMid
            strokeWidth: spinner.ringWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: spinner.width / 2; centerY: spinner.height / 2
                radiusX: ring.radius; radiusY: ring.radius
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: Theme.accent
            strokeWidth: spinner.ringWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: spinner.width / 2; centerY: spinner.height / 2
                radiusX: ring.radius; radiusY: ring.radius
                startAngle: -135; sweepAngle: 90
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360
            duration: Theme.spinDuration
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
