import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// The add-community menu over a transparent layer covering the window: a
// press on the layer closes it. Its rows close it and ask for their dialog.
Item {
    id: layer
    objectName: "add-community-layer"
    signal createCommunity()
    signal joinWithCode()
    signal closeRequested()

    MouseArea {
        anchors.fill: parent
        onPressed: layer.closeRequested()
    }

    BoxShadow {
        target: menu
        shadow: Theme.shadowLg
        radius: menu.radius
    }
    Rectangle {
        id: menu
        objectName: "add-community-menu"
        x: 58
        y: layer.height - 80 - height
        width: Math.max(200, rows.childrenRect.width + 2)
        height: rows.implicitHeight + 2
        color: Theme.bgRaised
        radius: Theme.rMd
        border.width: 1
        border.color: Theme.borderMid
        clip: true
        Accessible.role: Accessible.PopupMenu
        Accessible.name: "Add community"

        Column {
            id: rows
            x: 1
            y: 1
            width: parent.width - 2

            MenuRow {
                objectName: "menu-create-community"
                glyph: "➕"
                label: " Create Community"
                onClicked: { layer.closeRequested(); layer.createCommunity(); }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.border }
            MenuRow {
                objectName: "menu-join-with-code"
                glyph: "🔑"
                label: " Join with Code"
                onClicked: { layer.closeRequested(); layer.joinWithCode(); }
            }
        }
    }

    component MenuRow: AbstractButton {
        id: row
        property string glyph
        property string label
        width: parent.width
        padding: 12
        leftPadding: 16
        rightPadding: 16
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        hoverEnabled: true
        Accessible.role: Accessible.MenuItem
        Accessible.name: label.trim()
        Keys.onReturnPressed: clicked()
        background: Rectangle {
            color: row.hovered || row.visualFocus ? Theme.bgHover : "transparent"
        }
        contentItem: Row {
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.glyph
                textFormat: Text.PlainText
                font.family: Theme.fontEmoji
                font.pixelSize: 13
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.label
                textFormat: Text.PlainText
                color: Theme.text1
                font.family: Theme.fontMono
                font.pixelSize: 13
            }
        }
    }
}
