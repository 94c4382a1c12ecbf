import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `ctx-btn-add`: the round "+" with a dashed ring that opens the
// add-community menu.
AbstractButton {
    id: button
    objectName: "ctx-btn-add"
    implicitWidth: 36
    implicitHeight: 36
    hoverEnabled: true
    text: "+"
    Accessible.name: "Add community"
    ToolTip.visible: hovered
    ToolTip.text: "Add community"
    ToolTip.delay: 500
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        Rectangle {
            id: face
            anchors.fill: parent
            radius: button.hovered ? Theme.rMd : width / 2
            color: button.hovered ? Theme.cssColor("#3ddc9718") : Theme.bgRaised
        }
        Image {
            // The dashed ring, painted once per size and colour.
            anchors.fill: parent
            sourceSize: Qt.size(width, height)
            source: "image://painted/dashed?w=" + width + "&h=" + height + "&r=" + face.radius
                    + "&width=2&color=" + Theme.paintedColor(button.hovered ? Theme.green : Theme.borderHi)
        }
        FocusRing {
            shown: button.visualFocus
            boxRadius: face.radius
        }
    }
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.green
        font.family: Theme.fontUi
        font.pixelSize: 20
    }
}
