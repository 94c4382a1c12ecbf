import QtQuick
import QtQuick.Templates as T

// class `auth-tab`: one tab of the sign-in screens' switch; `active` for the
// chosen one. A tab button, so screen readers get a page tab, selected while
// active; the tab bar's view decides which one is active.
T.TabButton {
    id: tab
    objectName: "auth-tab"
    property bool active: false

    padding: 8
    hoverEnabled: true
    font.family: Theme.fontUi
    font.weight: Font.DemiBold
    font.pixelSize: 13
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    checkable: false
    Accessible.name: text
    Accessible.selected: active

    contentItem: Text {
        text: tab.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: tab.font
        color: tab.active ? Theme.text1 : Theme.text2
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize * Theme.bodyLineHeight
    }
    background: Item {
        BoxShadow {
            target: face
            shadow: Theme.shadowSm
            radius: face.radius
            visible: tab.active
        }
        Rectangle {
            id: face
            objectName: "auth-tab-face"
            anchors.fill: parent
            radius: Theme.rSm
            color: tab.active ? Theme.bgSurface : "transparent"
        }
        FocusRing {
            shown: tab.visualFocus
            boxRadius: face.radius
        }
    }
}
