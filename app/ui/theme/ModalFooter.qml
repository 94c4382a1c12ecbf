import QtQuick
import QtQuick.Layouts

// class `modal-footer`: the dialog's buttons at the right, 8 apart, all as
// high as the highest; padding 20 24 24.
Item {
    objectName: "modal-footer"
    default property alias buttons: row.data
    implicitWidth: row.implicitWidth + 48
    implicitHeight: row.implicitHeight + 44
    visible: row.children.length > 0

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 24
        anchors.topMargin: 20
        height: implicitHeight
        spacing: 8
        // Every button stretches to the row's height, as in a flex row.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].Layout.fillHeight = true;
        }
    }
}
