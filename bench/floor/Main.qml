import QtQuick

// The same size and background as the client's main window, one line of text.
Window {
    width: 1280
    height: 800
    visible: true
    title: "Floor"
    color: "#07070e"

    Rectangle {
        anchors.centerIn: parent
        width: 240
        height: 64
        radius: 8
        color: "#12121c"

        Text {
            anchors.centerIn: parent
            text: "Hello"
            color: "#eeeef8"
            font.pixelSize: 14
        }
    }
}
