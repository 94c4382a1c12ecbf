import QtQuick
import QtQuick.Controls.Basic

// class `field` with a choice list. `model` is an array of { value, text };
// the view sets `currentIndex` (indexOfValue() finds a value) and reads
// `currentValue` on activated(index).
FieldGroup {
    id: field

    property alias model: box.model
    property alias currentIndex: box.currentIndex
    readonly property alias currentValue: box.currentValue
    readonly property alias input: box
    signal activated(int index)
    function indexOfValue(value) { return box.indexOfValue(value); }

    ComboBox {
        id: box
        objectName: "field-input"
        width: parent.width
        focus: true
        textRole: "text"
        valueRole: "value"
        font.family: Theme.fontMono
        font.pixelSize: 13
        topPadding: 11
        bottomPadding: 11
        leftPadding: 15
        rightPadding: 15 + indicator.width + 8
        Accessible.name: field.label
        onActivated: index => field.activated(index)

        contentItem: Text {
            text: box.displayText
            textFormat: Text.PlainText
            font: box.font
            color: Theme.text1
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        indicator: Text {
            x: box.width - width - 15
            anchors.verticalCenter: parent.verticalCenter
            text: "▾"
            color: Theme.text2
            font.pixelSize: 12
        }
        background: FieldFrame {
            focused: box.activeFocus || box.popup.visible
        }

        delegate: ItemDelegate {
            required property var modelData
            required property int index
            width: box.width - 8
            highlighted: box.highlightedIndex === index
            leftPadding: 11
            topPadding: 7
            bottomPadding: 7
            contentItem: Text {
                text: modelData.text
                textFormat: Text.PlainText
                font: box.font
                color: Theme.text1
                elide: Text.ElideRight
            }
            background: Rectangle {
                radius: Theme.rSm
                color: highlighted ? Theme.bgHover : "transparent"
            }
        }
        popup: Popup {
            y: box.height + 4
            width: box.width
            padding: 4
            implicitHeight: Math.min(list.contentHeight + 8, 320)
            contentItem: ListView {
                id: list
                clip: true
                implicitHeight: contentHeight
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
                ScrollBar.vertical: ThinScrollBar {}
            }
            background: Item {
                BoxShadow {
                    target: menu
                    shadow: Theme.shadowMd
                    radius: menu.radius
                }
                Rectangle {
                    id: menu
                    anchors.fill: parent
                    radius: Theme.rMd
                    color: Theme.bgRaised
                    border.width: 1
                    border.color: Theme.borderMid
                }
            }
        }
    }
}
