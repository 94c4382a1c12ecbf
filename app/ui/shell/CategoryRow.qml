import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `category-row`: the arrow (turned while `open`), the upper-case name
// and the "+" that asks for a new channel in this category.
AbstractButton {
    id: row
    objectName: "category-row"
    property string name
    property bool open: true
    signal addClicked()

    leftPadding: 14
    rightPadding: 14
    topPadding: 10
    bottomPadding: 4
    hoverEnabled: true
    Accessible.name: name
    Accessible.checkable: true
    Accessible.checked: open // exposed as expanded
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: FocusRing { shown: row.visualFocus; boxRadius: Theme.rSm }
    contentItem: Item {
        implicitHeight: Math.max(nameText.implicitHeight, add.implicitHeight)
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "category-arrow"
                anchors.verticalCenter: parent.verticalCenter
                text: "▶"
                textFormat: Text.PlainText
                color: Theme.text3
                font.pixelSize: 9
                rotation: row.open ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: Theme.rotateTransition } }
            }
            Text {
                id: nameText
                objectName: "category-name"
                anchors.verticalCenter: parent.verticalCenter
                width: row.availableWidth - 30
                text: row.name.toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
            }
        }
        AbstractButton {
            id: add
            objectName: "category-add"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            Accessible.name: "Add channel to " + row.name
            ToolTip.visible: hovered
            ToolTip.text: "Add channel to " + row.name
            ToolTip.delay: 500
            onClicked: row.addClicked()
            contentItem: Text {
                text: "+"
                textFormat: Text.PlainText
                color: add.hovered ? Theme.text1 : Theme.text3
                font.pixelSize: 16
            }
            background: Item {}
        }
    }
}
