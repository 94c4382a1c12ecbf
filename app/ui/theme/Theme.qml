pragma Singleton
import QtQuick

// Every design value of the interface, by name (`--bg-void` is `bgVoid`,
// `--r-md` is `rMd`). Colour tables are written as the design states them,
// "#rrggbb" or "#rrggbbaa", and converted once by cssColor(): Qt reads an
// eight-digit colour as #aarrggbb.
QtObject {
    id: theme

    // The palette by name: "" (default), "theme-light", "theme-oled",
    // "theme-midnight" or "theme-forest". Unknown names leave the defaults.
    property string palette: ""
    readonly property var paletteNames: ["", "theme-light", "theme-oled", "theme-midnight", "theme-forest"]

    // The accent the user picked at run time ("#rrggbb"); empty (or anything
    // that is not such a colour) for the palette's own. Only `accent` follows
    // it; `accentBright` and `accentDim` keep their values.
    property string accentOverride: ""

    // Width of the main window; the root view binds it.
    property real windowWidth: 1280

    // ---- Breakpoints -------------------------------------------------------
    readonly property int narrowMaxWidth: 768
    readonly property int mediumMaxWidth: 1024
    readonly property bool narrow: windowWidth <= narrowMaxWidth
    readonly property bool medium: windowWidth > narrowMaxWidth && windowWidth <= mediumMaxWidth
    readonly property bool wide: windowWidth > mediumMaxWidth

    // ---- Colours -----------------------------------------------------------
    readonly property var defaultColors: ({
        bgVoid: "#07070e", bgBase: "#0d0d16", bgSurface: "#12121c", bgRaised: "#1e1e2e",
        bgInput: "#1a1a28", bgHover: "#ffffff08", bgActive: "#ffffff12",
        accent: "#7c5cbf", accentBright: "#9d7de8", accentDim: "#7c5cbf22",
        cyan: "#00d4ff", cyanDim: "#00d4ff18",
        green: "#3ddc97", red: "#ff4d6a", amber: "#ffb340",
        text1: "#eeeef8", text2: "#a0a0c0", text3: "#58587a",
        border: "#ffffff0e", borderMid: "#ffffff18", borderHi: "#ffffff28"
    })

    // What each palette changes; everything else keeps its default.
    readonly property var paletteColors: ({
        "theme-light": {
            bgVoid: "#f0f0f5", bgBase: "#f5f5fa", bgSurface: "#ffffff", bgRaised: "#e0e0ee",
            bgInput: "#e8e8f0", bgHover: "#00000008", bgActive: "#00000012",
            text1: "#111118", text2: "#44445a", text3: "#88889a",
            border: "#0000000e", borderMid: "#00000018", borderHi: "#00000028",
            accentDim: "#7c5cbf18"
        },
        "theme-oled": {
            bgVoid: "#000000", bgBase: "#000000", bgSurface: "#0a0a0a", bgRaised: "#1a1a1a",
            bgInput: "#111111"
        },
        "theme-midnight": {
            bgVoid: "#050a1a", bgBase: "#080f22", bgSurface: "#0d1630", bgRaised: "#162444",
            bgInput: "#0f1a35", text2: "#8899cc", text3: "#445577", border: "#ffffff0a"
        },
        "theme-forest": {
            bgVoid: "#050e08", bgBase: "#081208", bgSurface: "#0d1a0e", bgRaised: "#162b18",
            bgInput: "#0f1f10", text2: "#88aa88", text3: "#446644",
            accent: "#3ddc97", accentBright: "#5ef5b0", accentDim: "#3ddc9722"
        }
    })

    // "#rrggbb" or "#rrggbbaa" (alpha last, as written in the design)
    // to the colour text Qt reads ("#aarrggbb" for the eight-digit form).
    // Anything else is passed on as it stands.
    function cssColor(value) {
        const s = String(value);
        if (/^#[0-9a-fA-F]{8}$/.test(s))
            return "#" + s.substring(7, 9) + s.substring(1, 7);
        return s;
    }

    // A colour (value or text) as the "painted" picture provider reads it:
    // eight hexadecimal digits AARRGGBB, without "#".
    function paintedColor(value) {
        const c = Qt.tint(value, "transparent");
        const hex = v => ("0" + Math.round(v * 255).toString(16)).slice(-2);
        return hex(c.a) + hex(c.r) + hex(c.g) + hex(c.b);
    }

    // The value of a colour token under the current palette.
    function paletteColor(name) {
        const overrides = paletteColors[palette];
        const value = overrides !== undefined && overrides[name] !== undefined ? overrides[name]
                                                                               : defaultColors[name];
        return cssColor(value);
    }

    readonly property color bgVoid: paletteColor("bgVoid")
    readonly property color bgBase: paletteColor("bgBase")
    readonly property color bgSurface: paletteColor("bgSurface")
    readonly property color bgRaised: paletteColor("bgRaised")
    readonly property color bgInput: paletteColor("bgInput")
    readonly property color bgHover: paletteColor("bgHover")
    readonly property color bgActive: paletteColor("bgActive")
    readonly property color accent: /^#[0-9a-fA-F]{6}$/.test(accentOverride) ? accentOverride
                                                                            : paletteColor("accent")
    readonly property color accentBright: paletteColor("accentBright")
    readonly property color accentDim: paletteColor("accentDim")
    readonly property color cyan: paletteColor("cyan")
    readonly property color cyanDim: paletteColor("cyanDim")
    readonly property color green: paletteColor("green")
    readonly property color red: paletteColor("red")
    readonly property color amber: paletteColor("amber")
    readonly property color text1: paletteColor("text1")
    readonly property color text2: paletteColor("text2")
    readonly property color text3: paletteColor("text3")
    readonly property color border: paletteColor("border")
    readonly property color borderMid: paletteColor("borderMid")
    readonly property color borderHi: paletteColor("borderHi")

    // Text on accent, danger and gradient surfaces.
    readonly property color white: "#ffffff"
    // Dimmed backdrop behind dialogs.
    readonly property color overlayDim: cssColor("#00000080")

    // A colour with every channel scaled by `factor`, clamped: the "10 %
    // brighter" hover of danger and voice buttons is brighter(c, 1.1).
    function brighter(c, factor) {
        return Qt.rgba(Math.min(1, c.r * factor), Math.min(1, c.g * factor),
                       Math.min(1, c.b * factor), c.a);
    }

    // ---- Status colours ----------------------------------------------------
    readonly property color statusOnline: green
    readonly property color statusIdle: amber
    readonly property color statusDnd: red
    readonly property color statusOffline: text3
    // The colour of a presence status; unknown ones show as offline.
    function statusColor(status) {
        switch (status) {
        case "online": return statusOnline;
        case "idle": return statusIdle;
        case "dnd": return statusDnd;
        default: return statusOffline;
        }
    }

    // ---- Radii -------------------------------------------------------------
    readonly property real rSm: 6
    readonly property real rMd: 10
    readonly property real rLg: 14
    readonly property real rXl: 20
    readonly property real rFull: 9999

    // ---- Fonts -------------------------------------------------------------
    // Families; when a face is missing Qt falls back to the system's own.
    readonly property string fontUi: "Syne"
    readonly property string fontMono: "DM Mono"
    readonly property string fontMsg: "DM Mono"
    // Emoji shown on their own (icons, reactions): the colour emoji face,
    // which the text faces' fallbacks would otherwise pass over for a plain
    // glyph of the same character.
    readonly property string fontEmoji: "Noto Color Emoji"
    readonly property real msgSize: 13.5
    readonly property real msgGap: 0
    // Running text of the document.
    readonly property real bodySize: 14
    readonly property real bodyLineHeight: 1.5
    readonly property color selectionColor: accentDim
    readonly property color selectedTextColor: text1

    // ---- Shadows -----------------------------------------------------------
    // Each shadow: x and y offset, blur radius, spread and colour, as a box
    // shadow gives them. BoxShadow draws one.
    function shadow(x, y, blur, color) {
        return { x: x, y: y, blur: blur, spread: 0, color: cssColor(color) };
    }
    readonly property var shadowSm: shadow(0, 2, 8, "#00000040")
    readonly property var shadowMd: shadow(0, 4, 20, "#00000060")
    readonly property var shadowLg: shadow(0, 8, 40, "#00000080")
    // Two layers, drawn inner first.
    readonly property var glowAccent: [shadow(0, 0, 20, "#7c5cbf30"), shadow(0, 0, 60, "#7c5cbf10")]

    // ---- Widths ------------------------------------------------------------
    readonly property real ctxW: 52
    readonly property real sideW: medium ? 200 : 232
    readonly property real memW: medium ? 180 : 220

    // ---- Motion (milliseconds and pixels) ----------------------------------
    readonly property int fadeInDuration: 120       // modal-overlay, settings-overlay
    readonly property int slideUpDuration: 150      // modal
    readonly property real slideUpDistance: 8
    readonly property int spinDuration: 700         // spinner, one turn, linear
    readonly property int buttonTransition: 150     // btn colours and lift
    readonly property int toggleTransition: 200
    readonly property int rotateTransition: 150     // category-arrow
    readonly property int typingBounceDuration: 1200
    readonly property real typingBounceHeight: 4    // highest at 40 % of the cycle
    readonly property int typingDotDelay: 200       // second dot; the third twice as late
}
