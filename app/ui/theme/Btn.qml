import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// class `btn` and its variants. `variant` picks the look: "" (plain btn),
// "primary", "ghost", "danger" or "icon"; `small` is btn-sm, `full` is
// btn-full. While `busy`, a spinner (and `busyText`, if any) stands in place
// of the text; the view disables the button itself. Screen readers get the
// text as its name; while busy, the busy state (theme_accessibility.cpp) and
// "Busy" as the description, whose change they are told of.
AbstractButton {
    id: control

    property string variant: ""
    property bool small: false
    property bool full: false
    property bool busy: false
    property real spinnerSize: 16
    property string busyText: ""

    property string styleClass: ["btn", variant !== "" ? "btn-" + variant : "",
                                          small ? "btn-sm" : "", full ? "btn-full" : ""]
                                         .filter(c => c !== "").join(" ")
    objectName: variant !== "" ? "btn-" + variant : "btn"

    // Colours at rest and under the pointer; a view may give its own.
    property color fill: variant === "primary" ? Theme.accent
                       : variant === "danger" ? Theme.red : "transparent"
    property color hoverFill: variant === "primary" ? Theme.accentBright
                            : variant === "danger" ? Theme.brighter(Theme.red, 1.1)
                            : variant === "ghost" || variant === "icon" ? Theme.bgHover : fill
    property color ink: variant === "primary" || variant === "danger" ? Theme.white
                      : variant === "ghost" || variant === "icon" ? Theme.text2 : Theme.text1
    property color hoverInk: variant === "ghost" || variant === "icon" ? Theme.text1 : ink
    property color borderColor: variant === "ghost" ? Theme.borderMid : "transparent"
    readonly property real borderWidth: variant === "ghost" ? 1 : 0

    // The hover look applies only while the button can be used.
    readonly property bool lit: hovered && enabled

    // Padding inside the edge, by variant; a view or a derived class may set its own.
    property real padV: small ? 6 : variant === "primary" ? 10
                                : variant === "ghost" || variant === "danger" ? 8
                                : variant === "icon" ? 6 : 0
    property real padH: small ? 12 : variant === "primary" ? 20
                                : variant === "ghost" ? 14 : variant === "danger" ? 16
                                : variant === "icon" ? 6 : 0
    topPadding: padV + borderWidth
    bottomPadding: padV + borderWidth
    leftPadding: padH + borderWidth
    rightPadding: padH + borderWidth

    font.family: Theme.fontUi
    font.weight: Font.DemiBold
    font.pixelSize: small ? 12 : 13

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    width: full && parent ? parent.width : implicitWidth
    Layout.fillWidth: full

    opacity: enabled ? 1 : 0.45
    hoverEnabled: true
    Accessible.name: text
    Accessible.description: busy ? "Busy" : ""

    transform: Translate {
        y: control.lit && control.variant === "primary" ? -1 : 0
        Behavior on y { NumberAnimation { duration: Theme.buttonTransition } }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 7

            Spinner {
                objectName: "btn-spinner"
                visible: control.busy
                anchors.verticalCenter: parent.verticalCenter
                width: control.spinnerSize
                height: control.spinnerSize
            }
            Text {
                objectName: "btn-text"
                visible: text !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: control.busy ? control.busyText : control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.lit ? control.hoverInk : control.ink
                Behavior on color { ColorAnimation { duration: Theme.buttonTransition } }
            }
        }
    }

    background: Item {
        implicitWidth: 0
        implicitHeight: 0

        // --glow-accent while a primary button is under the pointer.
        Repeater {
            model: control.variant === "primary" ? Theme.glowAccent : []
            BoxShadow {
                target: face
                shadow: modelData
                radius: face.radius
                opacity: control.lit ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.buttonTransition } }
            }
        }
        Rectangle {
            id: face
            objectName: "btn-face"
            anchors.fill: parent
            radius: control.variant === "icon" ? Theme.rSm : Theme.rMd
            color: control.lit ? control.hoverFill : control.fill
            border.width: control.borderWidth
            border.color: control.borderColor
            Behavior on color { ColorAnimation { duration: Theme.buttonTransition } }
        }
        FocusRing {
            shown: control.visualFocus
            boxRadius: face.radius
        }
    }
}
