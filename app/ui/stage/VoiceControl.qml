import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `vctrl`: a control of the voice control bar, its button
// (`vctrl-btn`, tinted by `off`, `screenOn` or `leave`) over its label
// (`vctrl-label`). The tooltip is also the button's accessible name.
Column {
    id: vctrl
    objectName: "vctrl"
    property string key
    property string icon
    property string tip
    property string label
    property bool off: false
    property bool screenOn: false
    property bool leave: false
    readonly property alias button: button
    signal pressed()

    spacing: 3

    AbstractButton {
        id: button
        objectName: "vctrl-btn"
        readonly property string key: vctrl.key
        readonly property bool off: vctrl.off
        readonly property bool screenOn: vctrl.screenOn
        readonly property bool leave: vctrl.leave
        readonly property bool lit: hovered && enabled

        anchors.horizontalCenter: parent.horizontalCenter
        width: vctrl.leave ? 52 : 44
        height: 44
        hoverEnabled: true
        text: vctrl.icon
        Accessible.name: vctrl.tip
        ToolTip.visible: hovered && vctrl.tip !== ""
        ToolTip.text: vctrl.tip
        ToolTip.delay: 500
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: vctrl.pressed()

        transform: Translate {
            y: button.lit && !vctrl.leave ? -1 : 0
            Behavior on y { NumberAnimation { duration: Theme.buttonTransition } }
        }

        background: Rectangle {
            objectName: "vctrl-btn-face"
            radius: Theme.rMd
            border.width: 1
            color: vctrl.leave ? (button.lit ? Theme.brighter(Theme.red, 1.1) : Theme.red)
                 : vctrl.off ? Theme.cssColor("#ff4d6a18")
                 : vctrl.screenOn ? Theme.cyanDim
                 : button.lit ? Theme.bgHover : Theme.bgRaised
            border.color: vctrl.leave ? color
                        : vctrl.off ? Theme.cssColor("#ff4d6a44")
                        : vctrl.screenOn ? Theme.cssColor("#00d4ff44")
                        : Theme.borderMid
            Behavior on color { ColorAnimation { duration: Theme.buttonTransition } }
            FocusRing { shown: button.visualFocus; boxRadius: Theme.rMd }
        }
        contentItem: Text {
            objectName: "vctrl-icon"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: vctrl.icon
            textFormat: Text.PlainText
            color: vctrl.leave ? Theme.white
                 : vctrl.off ? Theme.red
                 : vctrl.screenOn ? Theme.cyan
                 : button.lit ? Theme.text1 : Theme.text2
            font.family: vctrl.leave ? Theme.fontUi : Theme.fontEmoji
            font.pixelSize: 18
        }
    }
    Text {
        objectName: "vctrl-label"
        anchors.horizontalCenter: parent.horizontalCenter
        height: 15
        verticalAlignment: Text.AlignVCenter
        text: vctrl.label
        textFormat: Text.PlainText
        color: vctrl.leave ? Theme.red : Theme.text3
        font.family: Theme.fontMono
        font.pixelSize: 10
    }
}
