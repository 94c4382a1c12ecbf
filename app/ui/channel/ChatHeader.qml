import QtQuick
import "../theme"

// class `chat-header`: the icon, the name and, on wide windows, the topic.
Rectangle {
    id: header
    objectName: "chat-header"
    property string icon: "#"
    property string name
    property string topic
    // Channel topics give way on windows up to 1024 pixels.
    property bool topicHidesWhenNarrow: true
    // Items before the icon (an avatar) and after the topic.
    property alias leading: lead.data
    default property alias extra: row.data

    height: 48
    color: Theme.bgSurface

    Row {
        id: row
        x: 16
        width: parent.width - 32
        height: parent.height
        spacing: 10

        Item {
            id: lead
            visible: children.length > 0
            width: childrenRect.width
            height: parent.height
        }
        Text {
            objectName: "chat-header-icon"
            visible: header.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: header.icon
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: header.icon === "#" ? Theme.fontMono : Theme.fontEmoji
            font.pixelSize: 14
        }
        Text {
            id: nameText
            objectName: "chat-header-name"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width / 2)
            text: header.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.text1
            font.family: Theme.fontUi
            font.pixelSize: 14
            font.weight: Font.Bold
        }
        Text {
            objectName: "chat-header-topic"
            visible: header.topic !== "" && (Theme.wide || !header.topicHidesWhenNarrow)
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, row.width - nameText.width - lead.width - 60))
            leftPadding: 10
            text: header.topic
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 12
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.borderMid
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }
}
