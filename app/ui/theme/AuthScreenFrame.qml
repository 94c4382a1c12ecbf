import QtQuick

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
        // fading out at 70 % of the radius. The glows are faint and soft, so
        // small painted pictures stretched over the ellipses serve.
        Image {
            width: 1200
            height: 1000
            x: parent.width * 0.3 - width / 2
            y: parent.height * 0.5 - height / 2
            sourceSize: Qt.size(150, 125)
            source: "image://painted/glow?fade=0.7&color=" + Theme.paintedColor(Theme.cssColor("#7c5cbf0a"))
        }
        Image {
            width: 800
            height: 800
            x: parent.width * 0.7 - width / 2
            y: parent.height * 0.4 - height / 2
            sourceSize: Qt.size(100, 100)
            source: "image://painted/glow?fade=0.7&color=" + Theme.paintedColor(Theme.cssColor("#00d4ff07"))
        }
    }

    Column {
        id: centre
        anchors.centerIn: parent
    }
}
