pragma Singleton
import QtQuick

// Every design value of the interface, by name. Colours with transparency are
// written as Qt reads them: #AARRGGBB.
QtObject {
    readonly property color bgVoid: "#07070e"
    readonly property color bgBase: "#0d0d16"
    readonly property color bgSurface: "#12121c"
    readonly property color bgRaised: "#1e1e2e"
    readonly property color accent: "#7c5cbf"
    readonly property color accentBright: "#9d7de8"
    readonly property color cyan: "#00d4ff"
    readonly property color text1: "#eeeef8"
    readonly property color text2: "#a0a0c0"
    readonly property color text3: "#58587a"
    readonly property color border: "#0effffff"
    readonly property color borderMid: "#18ffffff"

    readonly property string fontUi: "Syne"
    readonly property string fontMono: "DM Mono"
}
