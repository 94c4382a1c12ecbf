import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `ctx-logo`: the product's initial on the accent gradient; it grows
// by 5 % under the pointer. Narrow windows draw it at 32 pixels.
AbstractButton {
    id: logo
    objectName: "ctx-logo"
    readonly property real side: Theme.narrow ? 32 : 36
    implicitWidth: side
    implicitHeight: side
    hoverEnabled: true
    scale: hovered ? 1.05 : 1
    Behavior on scale { NumberAnimation { duration: Theme.buttonTransition } }
    Accessible.name: "Go home"
    ToolTip.visible: hovered
    ToolTip.text: "Tavro Home"
    ToolTip.delay: 500
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        AccentGradient {
            anchors.fill: parent
            radius: Theme.rMd
        }
        FocusRing {
            shown: logo.visualFocus
            boxRadius: Theme.rMd
        }
    }
    contentItem: Text {
        text: "T"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.white
        font.family: Theme.fontUi
        font.weight: Font.ExtraBold
        font.pixelSize: Theme.narrow ? 15 : 17
    }
}
