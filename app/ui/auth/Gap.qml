import QtQuick

// Vertical space between the items of a column.
Item {
    property real size: 0
    width: 1
    height: size
}
