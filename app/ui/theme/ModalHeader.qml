import QtQuick

// class `modal-header`: the dialog's title (`modal-title`) and its close
// button at the two ends; padding 24 24 0 and 20 pixels of space below.
Item {
    id: header
    objectName: "modal-header"
    property string title: ""
    readonly property alias closeButton: close
    signal closeClicked()

    implicitWidth: title_.implicitWidth + close.implicitWidth + 48 + 8
    implicitHeight: 24 + Math.max(title_.implicitHeight, close.implicitHeight) + 20

    Text {
        id: title_
        objectName: "modal-title"
        anchors.left: parent.left
        anchors.right: close.left
        anchors.leftMargin: 24
        anchors.rightMargin: 8
        anchors.verticalCenter: close.verticalCenter
        text: header.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.text1
        font.family: Theme.fontUi
        font.pixelSize: 18
        font.weight: Font.Bold
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize * Theme.bodyLineHeight
    }
    ModalClose {
        id: close
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 24
        anchors.topMargin: 24
        onClicked: header.closeClicked()
    }
}
