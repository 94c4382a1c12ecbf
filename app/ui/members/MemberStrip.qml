import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// The collapsed member list: a 48-pixel column with the button that expands
// it, the online count, the first twelve online members as circles (a
// click opens the conversation) and "+N" for the rest. Never a drawer.
Rectangle {
    id: strip
    objectName: "member-strip"
    required property var model // MemberListViewModel
    signal expandRequested()

    color: Theme.bgSurface
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Members"

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.border
    }

    Column {
        x: 1
        y: 8
        width: parent.width - 1
        spacing: 4

        AbstractButton {
            id: expand
            objectName: "member-strip-expand"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 32 + 4
            hoverEnabled: true
            Accessible.name: "Expand member list"
            ToolTip.visible: hovered
            ToolTip.text: "Show members"
            ToolTip.delay: 500
            onClicked: strip.expandRequested()
            Keys.onReturnPressed: clicked()
            background: Rectangle {
                width: 32
                height: 32
                radius: Theme.rSm
                color: Theme.bgRaised
                border.width: 1
                border.color: Theme.borderMid
                FocusRing { shown: expand.visualFocus; boxRadius: Theme.rSm }
            }
            contentItem: Item {
                Text {
                    x: (32 - width) / 2
                    y: (32 - height) / 2
                    text: "👥"
                    textFormat: Text.PlainText
                    color: Theme.text2
                    font.family: Theme.fontEmoji
                    font.pixelSize: 14
                }
            }
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: countPill.width
            height: countPill.height + 4
            Rectangle {
                id: countPill
                objectName: "member-strip-count"
                readonly property string text: countText.text
                width: countText.implicitWidth + 12
                height: countText.implicitHeight + 4
                radius: height / 2
                color: Theme.cssColor("#3ddc9718")
                Accessible.role: Accessible.StaticText
                Accessible.name: strip.model.onlineCount + " online"
                Text {
                    id: countText
                    anchors.centerIn: parent
                    text: String(strip.model.onlineCount)
                    textFormat: Text.PlainText
                    color: Theme.green
                    font.family: Theme.fontMono
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
        }

        Repeater {
            model: strip.model.strip
            delegate: AbstractButton {
                id: circle
                objectName: "member-strip-circle"
                required property string key
                required property string displayName
                required property string avatarUrl
                required property string status
                required property string badgeColor
                required property string tip
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                width: 28
                height: 28
                hoverEnabled: true
                Accessible.name: tip
                ToolTip.visible: hovered
                ToolTip.text: tip
                ToolTip.delay: 500
                onClicked: strip.model.openConversation(key)
                Keys.onReturnPressed: clicked()
                background: null
                contentItem: Item {
                    Avatar {
                        anchors.fill: parent
                        name: circle.displayName
                        source: circle.avatarUrl
                        gradient: true
                        letterSize: 10
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: circle.badgeColor !== "" ? circle.badgeColor : "transparent"
                    }
                    StatusDot {
                        status: circle.status
                        ring: Theme.bgSurface
                        anchors { right: parent.right; bottom: parent.bottom; margins: -1 }
                    }
                    FocusRing { shown: circle.visualFocus; boxRadius: width / 2 }
                }
            }
        }

        Text {
            objectName: "member-strip-more"
            visible: text !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            text: strip.model.stripOverflow
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text !== "" ? text + " more online" : ""
        }
    }
}
