import QtQuick

// class `auth-card`: the 400-pixel card of the sign-in screens, padding 40,
// --shadow-lg and a 1-pixel highlight along its inner top edge. Children
// stack in a column of the inner width.
Item {
    id: card
    objectName: "auth-card"
    default property alias content: column.data
    readonly property alias box: box

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 80
    width: implicitWidth

    BoxShadow {
        target: box
        shadow: Theme.shadowLg
        radius: box.radius
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: Theme.rXl
        color: Theme.bgSurface
        border.width: 1
        border.color: Theme.borderMid

        // Inner top highlight: a lighter copy of the inside, covered by the
        // inside moved 1 pixel down, leaves a crescent along the top.
        Rectangle {
            objectName: "auth-card-highlight"
            anchors.fill: parent
            anchors.margins: 1
            radius: box.radius - 1
            color: Theme.cssColor("#ffffff08")
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            anchors.topMargin: 2
            radius: box.radius - 1
            color: box.color
        }
    }
    Column {
        id: column
        x: 40
        y: 40
        width: parent.width - 80
    }
}
