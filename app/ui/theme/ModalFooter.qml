import QtQuick

// class `modal-footer`: the dialog's buttons at the right, 8 apart; padding
// 20 24 24.
Item {
    objectName: "modal-footer"
    default property alias buttons: row.data
    implicitWidth: row.implicitWidth + 48
    implicitHeight: row.implicitHeight + 44
    visible: row.children.length > 0

    Row {
        id: row
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 24
        anchors.topMargin: 20
        spacing: 8
        layoutDirection: Qt.LeftToRight
    }
}
