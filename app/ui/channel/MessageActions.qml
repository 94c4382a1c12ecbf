import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `msg-actions`: the bar over a message row under the pointer: react,
// reply and, on the user's own messages, edit and delete; on others',
// report.
Item {
    id: actions
    objectName: "msg-actions"
    property bool own: false
    signal react()
    signal reply()
    signal edit()
    signal remove()
    signal report()

    implicitWidth: bar.width
    implicitHeight: bar.height
    z: 10

    BoxShadow {
        target: bar
        shadow: Theme.shadowMd
        radius: Theme.rMd
    }
    Rectangle {
        id: bar
        width: row.width + 2
        height: row.height + 2
        color: Theme.bgRaised
        radius: Theme.rMd
        border.width: 1
        border.color: Theme.borderMid

        Row {
            id: row
            x: 1
            y: 1
            ActionButton { glyph: "😀"; tip: "React"; onClicked: actions.react() }
            ActionButton { glyph: "↩"; tip: "Reply"; emoji: false; onClicked: actions.reply() }
            ActionButton { visible: actions.own; glyph: "✏️"; tip: "Edit"; onClicked: actions.edit() }
            ActionButton { visible: actions.own; glyph: "🗑️"; tip: "Delete"; onClicked: actions.remove() }
            ActionButton { visible: !actions.own; glyph: "🚨"; tip: "Report"; onClicked: actions.report() }
        }
    }

    component ActionButton: AbstractButton {
        id: button
        objectName: "msg-action-btn"
        property string glyph
        property string tip
        property bool emoji: true
        hoverEnabled: true
        leftPadding: 10
        rightPadding: 10
        topPadding: 6
        bottomPadding: 6
        Accessible.name: tip
        ToolTip.visible: hovered
        ToolTip.text: tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: Theme.rSm
            color: button.hovered ? Theme.bgHover : "transparent"
        }
        contentItem: Text {
            text: button.glyph
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: button.hovered ? Theme.text1 : Theme.text2
            font.family: button.emoji ? Theme.fontEmoji : Theme.fontMono
            font.pixelSize: 13
        }
    }
}
