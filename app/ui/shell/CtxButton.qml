import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `ctx-btn`: a square button of the context bar with rounded corners
// (tighter under the pointer and while `active`), showing `text` (letters
// or an emoji) or the picture at `pictureSource`. `unread` adds the red dot
// (`ctx-unread-dot`). `tip` is the tooltip and, unless `Accessible.name` is
// set, the accessible name.
AbstractButton {
    id: button
    objectName: "ctx-btn"
    property bool active: false
    property bool unread: false
    property string tip: ""
    property string pictureSource: ""
    property bool emoji: false // the text is an emoji
    readonly property real side: Theme.narrow ? 40 : 36
    readonly property bool lit: hovered || active

    implicitWidth: side
    implicitHeight: side
    hoverEnabled: true
    font.family: Theme.fontUi
    font.weight: Font.Bold
    font.pixelSize: 16
    Accessible.name: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        Rectangle {
            id: face
            objectName: "ctx-btn-face"
            anchors.fill: parent
            radius: button.lit ? Theme.rMd : Theme.rLg
            color: button.active ? Theme.accent : button.hovered ? Theme.accentDim : Theme.bgRaised
            Behavior on radius { NumberAnimation { duration: Theme.buttonTransition } }
        }
        Avatar {
            anchors.fill: parent
            visible: button.pictureSource !== "" && pictureShown
            source: button.pictureSource
            radius: face.radius
        }
        FocusRing {
            shown: button.visualFocus
            boxRadius: face.radius
        }
    }
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: button.emoji ? Theme.fontEmoji : button.font.family
        font.weight: button.font.weight
        font.pixelSize: button.font.pixelSize
        color: button.active ? Theme.white : button.hovered ? Theme.accentBright : Theme.text2
    }

    Rectangle {
        objectName: "ctx-unread-dot"
        visible: button.unread
        width: 8
        height: 8
        radius: 4
        x: parent.width - width - 2
        y: 2
        color: Theme.red
        border.width: 1.5
        border.color: Theme.bgVoid
    }
}
