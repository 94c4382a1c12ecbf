import QtQuick

// class `error-banner`: the error box of a view, 8 pixels of space above and
// below.
ErrorBox {
    objectName: "error-banner"
    spaceAbove: 8
    spaceBelow: 8
}
