import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// A dialog: class `modal-overlay` (this popup, dimming the whole window,
// fading in) holding class `modal` (the box, sliding up) with its header,
// body and footer. Children go into the body (`modal-body`); `footer`
// takes the buttons. A press on the dim area outside the box, and the "✕",
// close it. open() and close() show and hide it.
//
//   Modal {
//       title: "Create Channel"
//       ModalError { text: error }
//       Field { label: "Channel name" }
//       footer: [ Btn { variant: "ghost"; text: "Cancel"; onClicked: dialog.close() },
//                 Btn { variant: "primary"; text: "Create" } ]
//   }
Popup {
    id: overlay
    objectName: "modal-overlay"

    property string title: ""
    // Width of the box before the window limit (at most 95 % of the window;
    // on narrow windows always 95 %).
    property real boxWidth: 440
    default property alias content: body.content
    property alias footer: footer.buttons
    readonly property alias box: box
    readonly property alias header: header
    readonly property alias body: body
    readonly property alias flickable: scroller

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    z: 1000

    // The overlay fades in while the box slides up 8 pixels and turns opaque.
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fadeInDuration }
        NumberAnimation { target: slide; property: "y"; from: Theme.slideUpDistance; to: 0; duration: Theme.slideUpDuration }
        NumberAnimation { target: frame; property: "opacity"; from: 0; to: 1; duration: Theme.slideUpDuration }
    }
    exit: null

    background: Rectangle {
        objectName: "modal-dim"
        color: Theme.overlayDim
    }

    contentItem: Item {
        // A press outside the box closes the dialog.
        MouseArea {
            objectName: "modal-outside"
            anchors.fill: parent
            onClicked: overlay.close()
        }

        Item {
            id: frame
            readonly property real maxWidth: overlay.width * 0.95
            readonly property real maxHeight: Theme.narrow ? overlay.height * 0.9 : Infinity
            width: Theme.narrow ? maxWidth : Math.min(overlay.boxWidth, maxWidth)
            height: Math.min(parts.implicitHeight, maxHeight)
            anchors.centerIn: parent
            transform: Translate { id: slide }

            BoxShadow {
                target: box
                shadow: Theme.shadowLg
                radius: box.radius
            }
            Rectangle {
                id: box
                objectName: "modal"
                Accessible.role: Accessible.Dialog
                Accessible.name: overlay.title

                anchors.fill: parent
                radius: Theme.narrow ? Theme.rLg : Theme.rXl
                color: Theme.bgSurface
                border.width: 1
                border.color: Theme.borderMid
                clip: true

                // Presses inside the box stay inside.
                MouseArea { anchors.fill: parent }

                // Scrolls when a narrow window caps the height.
                Flickable {
                    id: scroller
                    anchors.fill: parent
                    contentHeight: parts.implicitHeight
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ThinScrollBar {}

                    Column {
                        id: parts
                        width: scroller.width

                        ModalHeader {
                            id: header
                            width: parent.width
                            title: overlay.title
                            onCloseClicked: overlay.close()
                        }
                        ModalBody {
                            id: body
                            width: parent.width
                        }
                        ModalFooter {
                            id: footer
                            width: parent.width
                        }
                    }
                }
            }
        }
    }
}
