import QtQuick

// class `spinner`: a ring in --border-mid whose top quarter is --accent,
// one turn every 0.7 s.
Item {
    id: spinner
    objectName: "spinner"
    property real ringWidth: 2
    implicitWidth: 20
    implicitHeight: 20

    Image {
        id: ring
        readonly property real diameter: Math.min(spinner.width, spinner.height)
        anchors.centerIn: parent
        width: diameter
        height: diameter
        sourceSize: Qt.size(diameter, diameter)
        smooth: true
        source: diameter > 0
                ? "image://painted/ring?d=" + diameter + "&width=" + spinner.ringWidth
                  + "&color=" + Theme.paintedColor(Theme.borderMid) + "&arc=" + Theme.paintedColor(Theme.accent)
                : ""

        RotationAnimator on rotation {
            from: 0; to: 360
            duration: Theme.spinDuration
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
