import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `emoji-strip`: one `emoji-btn` per quick reaction.
Flow {
    id: strip
    objectName: "emoji-strip"
    property var emojis: []
    signal chosen(string emoji)

    padding: 4
    spacing: 4
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Reactions"

    Repeater {
        model: strip.emojis
        AbstractButton {
            id: button
            objectName: "emoji-btn"
            required property string modelData
            width: 32
            height: 32
            hoverEnabled: true
            Accessible.name: "React with " + modelData
            onClicked: strip.chosen(modelData)
            background: Rectangle {
                radius: Theme.rSm
                color: button.hovered ? Theme.bgHover : "transparent"
            }
            contentItem: Text {
                text: button.modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontEmoji
                font.pixelSize: 18
            }
        }
    }
}
