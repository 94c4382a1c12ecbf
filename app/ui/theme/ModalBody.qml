import QtQuick

// class `modal-body`: the dialog's content column, 24 pixels in from each
// side. Children that fill `parent.width` take the inner width.
Item {
    objectName: "modal-body"
    default property alias content: column.data
    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight

    Column {
        id: column
        x: 24
        width: parent.width - 48
    }
}
