import QtQuick
import QtQuick.Controls.Basic

// class `toggle`: a 40×22 switch; `on` while checked. A click or Space flips
// `checked` and emits toggled(); give it an Accessible.name.
AbstractButton {
    id: toggle
    objectName: "toggle"
    readonly property bool on: checked

    checkable: true
    hoverEnabled: true
    padding: 0
    implicitWidth: 40
    implicitHeight: 22
    Accessible.role: Accessible.CheckBox

    contentItem: Item {}
    background: Rectangle {
        objectName: "toggle-track"
        radius: height / 2
        color: toggle.on ? Theme.accent : Theme.bgRaised
        border.width: 1
        border.color: toggle.on ? Theme.accent : Theme.borderMid
        Behavior on color { ColorAnimation { duration: Theme.toggleTransition } }
        Behavior on border.color { ColorAnimation { duration: Theme.toggleTransition } }

        Rectangle {
            objectName: "toggle-thumb"
            // 2 in from the top left inside the 1-pixel edge; 18 further when on.
            x: toggle.on ? 21 : 3
            y: 3
            width: 16
            height: 16
            radius: 8
            color: toggle.on ? Theme.white : Theme.text3
            Behavior on x { NumberAnimation { duration: Theme.toggleTransition } }
            Behavior on color { ColorAnimation { duration: Theme.toggleTransition } }
        }
        FocusRing {
            shown: toggle.visualFocus
            boxRadius: parent.radius
        }
    }
}
