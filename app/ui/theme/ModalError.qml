import QtQuick

// class `modal-error`: the error box of a dialog or form, 14 pixels of space
// below.
ErrorBox {
    objectName: "modal-error"
    spaceBelow: 14
}
