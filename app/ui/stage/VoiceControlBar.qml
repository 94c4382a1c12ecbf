import QtQuick
import Tavro
import "../theme"

// class `voice-control-bar`: microphone, camera and sound, then the screen,
// then leave, with dividers between the groups.
Rectangle {
    id: bar
    objectName: "voice-control-bar"
    required property VoiceStageModel stage

    height: 72
    color: Theme.bgSurface
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Voice controls"

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.border
    }

    Row {
        // Centred below the top line, on whole pixels.
        x: Math.round((parent.width - width) / 2)
        y: Math.round(1 + (parent.height - 1 - height) / 2)
        spacing: 8

        Repeater {
            model: bar.stage.controls
            delegate: Loader {
                id: slot
                required property string key
                required property string icon
                required property string tip
                required property string label
                required property bool off
                required property bool screenOn
                required property bool leave
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: icon === "" ? divider : control

                Component {
                    id: divider
                    Item {
                        objectName: "vctrl-divider"
                        width: 1 + 8
                        height: 28
                        Rectangle {
                            x: 4
                            width: 1
                            height: parent.height
                            color: Theme.border
                        }
                    }
                }
                Component {
                    id: control
                    VoiceControl {
                        key: slot.key
                        icon: slot.icon
                        tip: slot.tip
                        label: slot.label
                        off: slot.off
                        screenOn: slot.screenOn
                        leave: slot.leave
                        onPressed: bar.stage.press(slot.key)
                    }
                }
            }
        }
    }
}
