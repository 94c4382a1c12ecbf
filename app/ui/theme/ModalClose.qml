import QtQuick

// class `modal-close`: the "✕" at the right end of a dialog's header.
Btn {
    objectName: "modal-close"
    styleClass: "modal-close"
    variant: "icon"
    text: "✕"
    padV: 4
    padH: 4
    font.family: Theme.fontMono
    font.weight: Font.Normal
    font.pixelSize: 20
    Accessible.name: "Close"
}
