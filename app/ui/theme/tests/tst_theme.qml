import QtQuick
import QtTest
import "tavro-ui:/theme"

// The design values: colour notation, palettes, run-time accent,
// breakpoints, shadows and status colours.
TestCase {
    name: "Theme"

    function cleanup() {
        Theme.palette = "";
        Theme.accentOverride = "";
        Theme.windowWidth = 1280;
    }

    // Qt colours print as "#rrggbb" when opaque and "#aarrggbb" otherwise.
    function hex(c) { return String(c); }

    function test_cssColor_data() {
        return [
            { tag: "opaque", css: "#7c5cbf", qt: "#7c5cbf" },
            { tag: "alpha last becomes alpha first", css: "#ffffff08", qt: "#08ffffff" },
            { tag: "tinted", css: "#7c5cbf22", qt: "#227c5cbf" },
            { tag: "upper case", css: "#FF4D6A14", qt: "#14FF4D6A" },
            { tag: "named colours pass", css: "transparent", qt: "transparent" },
        ];
    }
    function test_cssColor(data) {
        compare(Theme.cssColor(data.css), data.qt);
    }

    function test_translucentTokensKeepTheirChannels() {
        // --bg-hover #ffffff08: white at 8/255, not a dark blue at full opacity.
        compare(Theme.bgHover.r, 1);
        compare(Theme.bgHover.g, 1);
        compare(Theme.bgHover.b, 1);
        fuzzyCompare(Theme.bgHover.a, 8 / 255, 1e-4);
        // --accent-dim #7c5cbf22
        fuzzyCompare(Theme.accentDim.r, 0x7c / 255, 1e-4);
        fuzzyCompare(Theme.accentDim.b, 0xbf / 255, 1e-4);
        fuzzyCompare(Theme.accentDim.a, 0x22 / 255, 1e-4);
        fuzzyCompare(Theme.overlayDim.a, 0x80 / 255, 1e-4);
        compare(Theme.overlayDim.r, 0);
    }

    function test_defaults() {
        const expected = {
            bgVoid: "#07070e", bgBase: "#0d0d16", bgSurface: "#12121c", bgRaised: "#1e1e2e",
            bgInput: "#1a1a28", bgHover: "#08ffffff", bgActive: "#12ffffff",
            accent: "#7c5cbf", accentBright: "#9d7de8", accentDim: "#227c5cbf",
            cyan: "#00d4ff", cyanDim: "#1800d4ff", green: "#3ddc97", red: "#ff4d6a", amber: "#ffb340",
            text1: "#eeeef8", text2: "#a0a0c0", text3: "#58587a",
            border: "#0effffff", borderMid: "#18ffffff", borderHi: "#28ffffff"
        };
        for (const name in expected)
            compare(hex(Theme[name]), expected[name], name);
        compare([Theme.rSm, Theme.rMd, Theme.rLg, Theme.rXl, Theme.rFull], [6, 10, 14, 20, 9999]);
        compare([Theme.ctxW, Theme.sideW, Theme.memW], [52, 232, 220]);
        compare([Theme.fontUi, Theme.fontMono, Theme.fontMsg], ["Syne", "DM Mono", "DM Mono"]);
        compare([Theme.msgSize, Theme.msgGap], [13.5, 0]);
    }

    function test_palette_data() {
        return [
            { tag: "default", palette: "", bgVoid: "#07070e", bgSurface: "#12121c", text1: "#eeeef8",
              text2: "#a0a0c0", border: "#0effffff", accent: "#7c5cbf", accentDim: "#227c5cbf", bgHover: "#08ffffff" },
            { tag: "light", palette: "theme-light", bgVoid: "#f0f0f5", bgSurface: "#ffffff", text1: "#111118",
              text2: "#44445a", border: "#0e000000", accent: "#7c5cbf", accentDim: "#187c5cbf", bgHover: "#08000000" },
            { tag: "oled keeps text and borders", palette: "theme-oled", bgVoid: "#000000", bgSurface: "#0a0a0a",
              text1: "#eeeef8", text2: "#a0a0c0", border: "#0effffff", accent: "#7c5cbf", accentDim: "#227c5cbf", bgHover: "#08ffffff" },
            { tag: "midnight", palette: "theme-midnight", bgVoid: "#050a1a", bgSurface: "#0d1630", text1: "#eeeef8",
              text2: "#8899cc", border: "#0affffff", accent: "#7c5cbf", accentDim: "#227c5cbf", bgHover: "#08ffffff" },
            { tag: "forest takes a green accent", palette: "theme-forest", bgVoid: "#050e08", bgSurface: "#0d1a0e",
              text1: "#eeeef8", text2: "#88aa88", border: "#0effffff", accent: "#3ddc97", accentDim: "#223ddc97", bgHover: "#08ffffff" },
            { tag: "unknown name keeps defaults", palette: "theme-nope", bgVoid: "#07070e", bgSurface: "#12121c",
              text1: "#eeeef8", text2: "#a0a0c0", border: "#0effffff", accent: "#7c5cbf", accentDim: "#227c5cbf", bgHover: "#08ffffff" },
        ];
    }
    function test_palette(data) {
        Theme.palette = data.palette;
        for (const name of ["bgVoid", "bgSurface", "text1", "text2", "border", "accent", "accentDim", "bgHover"])
            compare(hex(Theme[name]), data[name], name);
        // Values no palette touches.
        compare(hex(Theme.red), "#ff4d6a");
        compare(hex(Theme.cyan), "#00d4ff");
    }

    function test_paletteSwitchNotifiesBindings() {
        const spy = createTemporaryObject(spyComponent, this, { target: Theme, signalName: "bgVoidChanged" });
        Theme.palette = "theme-oled";
        Theme.palette = "";
        compare(spy.count, 2);
    }

    Component { id: spyComponent; SignalSpy {} }

    function test_accentOverride() {
        Theme.accentOverride = "#e0457b";
        compare(hex(Theme.accent), "#e0457b");
        compare(hex(Theme.accentBright), "#9d7de8");
        compare(hex(Theme.accentDim), "#227c5cbf");
        // A palette's own accent gives way to the user's choice.
        Theme.palette = "theme-forest";
        compare(hex(Theme.accent), "#e0457b");
        compare(hex(Theme.accentBright), "#5ef5b0");
        Theme.accentOverride = "";
        compare(hex(Theme.accent), "#3ddc97");
        // Something that is not a colour leaves the palette's accent.
        for (const junk of ["red; x", "#12345", "#1234567g", "url(x)"]) {
            Theme.accentOverride = junk;
            compare(hex(Theme.accent), "#3ddc97", junk);
        }
    }

    function test_breakpoints_data() {
        return [
            { tag: "600", width: 600, narrow: true, medium: false, sideW: 232, memW: 220 },
            { tag: "768", width: 768, narrow: true, medium: false, sideW: 232, memW: 220 },
            { tag: "769", width: 769, narrow: false, medium: true, sideW: 200, memW: 180 },
            { tag: "1024", width: 1024, narrow: false, medium: true, sideW: 200, memW: 180 },
            { tag: "1025", width: 1025, narrow: false, medium: false, sideW: 232, memW: 220 },
            { tag: "1280", width: 1280, narrow: false, medium: false, sideW: 232, memW: 220 },
        ];
    }
    function test_breakpoints(data) {
        Theme.windowWidth = data.width;
        compare(Theme.narrow, data.narrow);
        compare(Theme.medium, data.medium);
        compare(Theme.wide, !data.narrow && !data.medium);
        compare(Theme.sideW, data.sideW);
        compare(Theme.memW, data.memW);
    }

    function test_shadows() {
        const cases = [[Theme.shadowSm, 2, 8, "#40000000"], [Theme.shadowMd, 4, 20, "#60000000"],
                       [Theme.shadowLg, 8, 40, "#80000000"]];
        for (const [s, y, blur, colour] of cases) {
            compare([s.x, s.y, s.blur, s.spread], [0, y, blur, 0]);
            compare(s.color, colour);
        }
        compare(Theme.glowAccent.length, 2);
        compare([Theme.glowAccent[0].blur, Theme.glowAccent[0].color], [20, "#307c5cbf"]);
        compare([Theme.glowAccent[1].blur, Theme.glowAccent[1].color], [60, "#107c5cbf"]);
    }

    function test_statusColor_data() {
        return [
            { tag: "online", status: "online", colour: "#3ddc97" },
            { tag: "idle", status: "idle", colour: "#ffb340" },
            { tag: "dnd", status: "dnd", colour: "#ff4d6a" },
            { tag: "offline", status: "offline", colour: "#58587a" },
            { tag: "unknown shows offline", status: "invisible", colour: "#58587a" },
        ];
    }
    function test_statusColor(data) {
        compare(hex(Theme.statusColor(data.status)), data.colour);
    }

    function test_brighter() {
        // Danger hover: every channel of --red scaled by 1.1, clamped.
        const c = Theme.brighter(Theme.red, 1.1);
        compare(c.r, 1);
        fuzzyCompare(c.g, Math.min(1, 0x4d / 255 * 1.1), 1e-4);
        fuzzyCompare(c.b, Math.min(1, 0x6a / 255 * 1.1), 1e-4);
    }
}
