import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `dm-row`: the other user's avatar with presence, the name and a
// preview line; at the right the age of the last message, if any.
AbstractButton {
    id: row
    objectName: "dm-row"
    property string name
    property string status: "offline"
    property string preview
    property bool hasPreview: false
    property string age
    property bool active: false

    leftInset: 6
    rightInset: 6
    leftPadding: 16
    rightPadding: 16
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.rSm
        color: row.active ? Theme.bgActive : row.hovered ? Theme.bgHover : "transparent"
        FocusRing { shown: row.visualFocus; boxRadius: Theme.rSm }
    }
    contentItem: Item {
        implicitHeight: 32
        Avatar {
            id: avatar
            objectName: "dm-avatar"
            width: 32
            height: 32
            name: row.name
            letterSize: 13
            StatusDot {
                status: row.status
                anchors { right: parent.right; bottom: parent.bottom; margins: 1 }
            }
        }
        Column {
            x: 32 + 9
            width: parent.width - x - (ageText.visible ? ageText.width + 9 : 0)
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "dm-name"
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: row.active || row.hovered ? Theme.text1 : Theme.text2
                font.family: Theme.fontMono
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Text {
                objectName: "dm-preview"
                visible: row.hasPreview
                width: parent.width
                text: row.preview
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
            }
        }
        Text {
            id: ageText
            objectName: "dm-age"
            visible: text !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.age
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 11
        }
    }
}
