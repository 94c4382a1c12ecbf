import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `ch-row`: a channel's type icon and name; `active` for the channel
// of the path.
AbstractButton {
    id: row
    objectName: "ch-row"
    property string name
    property string type
    property bool active: false
    readonly property string glyph: type === "voice" ? "🔊" : type === "announcement" ? "📢" : "#"

    leftInset: 6
    rightInset: 6
    leftPadding: 6 + 14
    rightPadding: 6 + 14
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true
    Accessible.name: (type === "" ? "" : type + " ") + "channel " + name + (active ? ", selected" : "")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.rSm
        color: row.active ? Theme.bgActive : row.hovered ? Theme.bgHover : "transparent"
        FocusRing { shown: row.visualFocus; boxRadius: Theme.rSm }
    }
    contentItem: Row {
        spacing: 7
        Text {
            objectName: "ch-icon"
            anchors.verticalCenter: parent.verticalCenter
            text: row.glyph
            textFormat: Text.PlainText
            opacity: 0.7
            color: row.active || row.hovered ? Theme.text1 : Theme.text2
            font.family: row.glyph === "#" ? Theme.fontMono : Theme.fontEmoji
            font.pixelSize: 13
        }
        Text {
            objectName: "ch-name"
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - x
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.active || row.hovered ? Theme.text1 : Theme.text2
            font.family: Theme.fontMono
            font.pixelSize: 13
            lineHeightMode: Text.FixedHeight
            lineHeight: 13 * Theme.bodyLineHeight
        }
    }
}
