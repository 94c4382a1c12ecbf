import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import "../theme"

// A member's context menu over a transparent layer covering the window (a
// press on the layer closes it): the member's avatar, display name and
// "@username", then the items the view model offers, disabled while a
// moderator change runs. Opens and closes with `model.menuOpen`; Escape
// closes it, the arrow keys move between its items.
Popup {
    id: popup
    objectName: "member-menu-layer"
    required property var model // MemberListViewModel

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: false
    focus: true
    z: 999
    closePolicy: Popup.CloseOnEscape
    background: null
    // The menu slides up over 0.12 s.
    enter: Transition {
        NumberAnimation { target: menu; property: "opacity"; from: 0; to: 1; duration: 120 }
        NumberAnimation { target: slide; property: "y"; from: Theme.slideUpDistance; to: 0; duration: 120 }
    }
    exit: null

    readonly property bool wanted: model.menuOpen
    onWantedChanged: wanted ? open() : close()
    onClosed: if (model.menuOpen) model.closeMenu()
    onOpened: if (items.count > 0) items.itemAt(0).forceActiveFocus()

    contentItem: Item {
        MouseArea {
            objectName: "member-menu-outside"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: popup.model.closeMenu()
        }

        BoxShadow {
            target: menu
            shadow: Theme.shadowLg
            radius: menu.radius
        }
        Rectangle {
            id: menu
            objectName: "member-menu"
            x: popup.model.menuPosition.x
            y: popup.model.menuPosition.y + slide.y
            z: 1
            width: Math.max(190, column.implicitWidth + 2)
            height: column.implicitHeight + 2
            color: Theme.bgRaised
            radius: Theme.rMd
            border.width: 1
            border.color: Theme.borderMid
            clip: true
            Accessible.role: Accessible.PopupMenu
            Accessible.name: popup.model.menuName
            MouseArea { anchors.fill: parent } // presses inside stay inside

            QtObject {
                id: slide
                property real y: 0
            }

            Column {
                id: column
                x: 1
                y: 1
                width: parent.width - 2

                Item {
                    objectName: "member-menu-head"
                    width: parent.width
                    implicitWidth: 14 + 28 + 8 + Math.max(nameText.implicitWidth, userText.implicitWidth) + 14
                    height: 10 + Math.max(28, names.height) + 10
                    Avatar {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 28
                        name: popup.model.menuName
                        source: popup.model.menuAvatarUrl
                        gradient: true
                        letterSize: 11
                    }
                    Column {
                        id: names
                        x: 14 + 28 + 8
                        width: parent.width - x - 14
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            id: nameText
                            objectName: "member-menu-name"
                            width: parent.width
                            text: popup.model.menuName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.text1
                            font.family: Theme.fontMono
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        Text {
                            id: userText
                            objectName: "member-menu-username"
                            width: parent.width
                            text: "@" + popup.model.menuUsername
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.text3
                            font.family: Theme.fontMono
                            font.pixelSize: 10
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.border
                    }
                }
                Item { width: 1; height: 4 }
                Repeater {
                    id: items
                    model: popup.model.menuItems
                    delegate: MenuEntry {
                        required property var modelData
                        required property int index
                        actionName: modelData.action
                        glyph: modelData.icon
                        text: modelData.label
                        tone: modelData.tone
                        enabled: !popup.model.busy
                        onClicked: popup.model.choose(actionName)
                        KeyNavigation.down: index + 1 < items.count ? items.itemAt(index + 1) : null
                        KeyNavigation.up: index > 0 ? items.itemAt(index - 1) : null
                    }
                }
                Item { width: 1; height: 4 }
            }
        }
    }

    component MenuEntry: T.MenuItem {
        id: entry
        objectName: "member-menu-item"
        property string actionName
        property string glyph
        property string tone: "text1"
        readonly property color ink: tone === "red" ? Theme.red : tone === "green" ? Theme.green
                                   : tone === "amber" ? Theme.amber : Theme.text1
        width: parent ? parent.width : implicitWidth
        topPadding: 8
        bottomPadding: 8
        leftPadding: 14
        rightPadding: 14
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : 0.45
        Accessible.name: text
        Keys.onReturnPressed: if (enabled) clicked()
        Keys.onEnterPressed: if (enabled) clicked()
        background: Rectangle {
            color: entry.enabled && (entry.hovered || entry.visualFocus) ? Theme.bgHover : "transparent"
        }
        contentItem: Row {
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.glyph
                textFormat: Text.PlainText
                font.family: Theme.fontEmoji
                font.pixelSize: 13
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: " " + entry.text
                textFormat: Text.PlainText
                color: entry.ink
                font.family: Theme.fontMono
                font.pixelSize: 13
            }
        }
    }
}
