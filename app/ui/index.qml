import QtQuick
import "theme"

// The root view: everything the user sees is drawn inside it.
Rectangle {
    id: root
    objectName: "root"
    color: Theme.bgVoid

    // The breakpoints follow the window.
    Binding { target: Theme; property: "windowWidth"; value: root.width }

    LoadingScreen {
        anchors.fill: parent
        text: "Starting Tavro…"
    }
}
