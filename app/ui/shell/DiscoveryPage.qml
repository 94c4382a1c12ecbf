import QtQuick
import Tavro
import "../theme"

// The discovery page: a column headed "Discover" beside the discovery view.
Item {
    id: page
    objectName: "discovery-page"
    required property ShellModel shell

    Rectangle {
        id: column
        objectName: "discovery-column"
        width: Theme.sideW
        height: parent.height - (Theme.narrow ? 60 : 0)
        color: Theme.bgSurface

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.border
        }
        Item {
            width: parent.width - 1
            height: 48
            Text {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: "Discover"
                textFormat: Text.PlainText
                color: Theme.text1
                font.family: Theme.fontUi
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }
        }
    }
    Rectangle {
        objectName: "discovery-view-slot"
        x: column.width
        width: parent.width - x
        height: column.height
        color: Theme.bgBase
    }
}
