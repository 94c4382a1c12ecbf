import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `mobile-header`: on narrow windows, "☰" opening the page's drawer,
// the title, and "👥" opening the member drawer when `showMembers`.
Rectangle {
    id: header
    objectName: "mobile-header"
    property string title
    property bool showMembers: false
    signal openSidebar()
    signal openMembers()

    visible: Theme.narrow
    height: visible ? 48 : 0
    color: Theme.bgSurface
    z: 50

    HeaderButton {
        objectName: "mobile-open-sidebar"
        x: 6
        text: "☰"
        Accessible.name: "Open sidebar"
        onClicked: header.openSidebar()
    }
    Text {
        objectName: "mobile-header-title"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (6 + 36 + 8))
        text: header.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.text1
        font.family: Theme.fontUi
        font.pixelSize: 14
        font.weight: Font.Bold
    }
    HeaderButton {
        objectName: "mobile-show-members"
        visible: header.showMembers
        x: parent.width - width - 6
        text: "👥"
        emoji: true
        Accessible.name: "Show members"
        onClicked: header.openMembers()
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }

    component HeaderButton: AbstractButton {
        id: button
        property bool emoji: false
        width: 36
        height: 36
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        Keys.onReturnPressed: clicked()
        background: Rectangle {
            radius: Theme.rSm
            color: button.hovered ? Theme.bgHover : "transparent"
            FocusRing { shown: button.visualFocus; boxRadius: Theme.rSm }
        }
        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.text2
            font.family: button.emoji ? Theme.fontEmoji : Theme.fontMono
            font.pixelSize: 18
        }
    }
}
