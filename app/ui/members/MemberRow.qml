import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `member-row`: avatar with presence, the shown name (" (you)" on the
// signed-in user's own row), the custom status under it, and the role badge
// at the right. Others' rows open the conversation on a click or Enter and
// ask for the context menu on a secondary click, the Menu key or Shift+F10
// (`menuWanted`, with the place in window coordinates); the own row does
// none of that.
AbstractButton {
    id: row
    objectName: "member-row"
    // The roles of the member list's model.
    required property string userId
    required property string name
    required property string avatarUrl
    required property string status
    required property string customStatus
    required property bool self
    required property string badge
    required property string badgeTip
    required property string badgeColor
    readonly property bool dimmed: status === "offline"
    signal activated()
    signal menuWanted(real x, real y)

    leftInset: 6
    rightInset: 6
    leftPadding: 16
    rightPadding: 16
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: name + (self ? " (you)" : "") + ", " + status
                     + (badgeTip !== "" ? ", " + badgeTip : "")
                     + (customStatus !== "" ? ", " + customStatus : "")
    Accessible.description: self ? "" : "Click to DM · Right-click for options"
    ToolTip.visible: hovered && !self
    ToolTip.text: "Click to DM · Right-click for options"
    ToolTip.delay: 500

    function askForMenu(x, y) {
        if (self) return;
        const p = row.mapToItem(null, x, y);
        row.menuWanted(p.x, p.y);
    }
    onClicked: if (!self) activated()
    Keys.onReturnPressed: if (!self) activated()
    Keys.onEnterPressed: if (!self) activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            askForMenu(row.width / 2, row.height / 2);
            event.accepted = true;
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => row.askForMenu(eventPoint.position.x, eventPoint.position.y)
    }
    HoverHandler {
        cursorShape: row.self ? Qt.ArrowCursor : Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: Theme.rSm
        color: row.hovered ? Theme.bgHover : "transparent"
        FocusRing { shown: row.visualFocus; boxRadius: Theme.rSm }
    }
    contentItem: Item {
        implicitHeight: Math.max(30, texts.height)
        Avatar {
            id: avatar
            objectName: "member-avatar"
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            name: row.name
            source: row.avatarUrl
            letterSize: 12
            StatusDot {
                status: row.status
                ring: Theme.bgSurface
                anchors { right: parent.right; bottom: parent.bottom; margins: 1 }
            }
        }
        Column {
            id: texts
            x: 30 + 9
            width: parent.width - x - (badgePill.visible ? badgePill.width + 9 : 0)
            anchors.verticalCenter: parent.verticalCenter
            Row {
                width: parent.width
                spacing: 0
                Text {
                    id: nameText
                    objectName: "member-name"
                    width: Math.min(implicitWidth, parent.width - (you.visible ? you.implicitWidth : 0))
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.dimmed ? Theme.text3 : Theme.text2
                    font.family: Theme.fontMono
                    font.pixelSize: 13
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize * Theme.bodyLineHeight
                }
                Text {
                    id: you
                    objectName: "member-you"
                    visible: row.self
                    anchors.baseline: nameText.baseline
                    text: " (you)"
                    textFormat: Text.PlainText
                    color: Theme.text3
                    font.family: Theme.fontMono
                    font.pixelSize: 11
                    font.weight: Font.Normal
                }
            }
            Text {
                objectName: "member-custom-status"
                visible: row.customStatus !== ""
                width: parent.width
                text: row.customStatus
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
            }
        }
        Rectangle {
            id: badgePill
            objectName: "member-badge"
            visible: row.badge !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 12 + 2
            height: badgeText.implicitHeight + 4 + 2
            radius: height / 2
            color: row.badgeColor !== "" ? Theme.cssColor(row.badgeColor + "18") : "transparent"
            border.width: 1
            border.color: row.badgeColor !== "" ? Theme.cssColor(row.badgeColor + "44") : "transparent"
            readonly property string tip: row.badgeTip
            HoverHandler { id: badgeHover }
            ToolTip.visible: badgeHover.hovered
            ToolTip.text: row.badgeTip
            ToolTip.delay: 500
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.badge
                textFormat: Text.PlainText
                color: row.badgeColor !== "" ? row.badgeColor : Theme.text2
                font.family: Theme.fontEmoji
                font.pixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
            }
        }
    }
}
