import QtQuick
import QtTest
import "tavro-ui:/theme"

// The shared components: metrics and colours against the design values,
// their states, and what they draw.
Item {
    id: root
    width: 1280
    height: 800

    Rectangle { anchors.fill: parent; color: Theme.bgVoid }

    Column {
        id: column
        x: 20; y: 20
        width: 400
        spacing: 10

        Btn { id: primary; variant: "primary"; text: "Sign in to Tavro →" }
        Btn { id: danger; variant: "danger"; text: "Leave Community" }
        Btn { id: full; variant: "primary"; full: true; text: "Create account →" }
        Field { id: email; label: "Email"; placeholderText: "you@example.com" }
        ModalError { id: modalError }
        ErrorBanner { id: banner; text: "Could not connect" }
        Toggle { id: toggle; Accessible.name: "Public community" }
        FieldArea { id: bio; label: "Bio"; maximumLength: 10 }
        FieldSelect {
            id: status
            label: "Status"
            model: [{ value: "online", text: "🟢 Online" }, { value: "idle", text: "🟡 Idle" },
                    { value: "dnd", text: "🔴 Do Not Disturb" }, { value: "offline", text: "⚫ Appear Offline" }]
        }
        AuthTabs { id: tabs; tabs: ["Sign in", "Create account"] }
    }

    AuthCard {
        id: card
        x: 500; y: 20
        AuthLogo {}
        Item { id: cardChild; width: 10; height: 10 }
    }

    Modal {
        id: dialog
        title: "Create Channel"
        Field { label: "Channel name" }
        footer: [
            Btn { variant: "ghost"; text: "Cancel"; onClicked: dialog.close() },
            Btn { id: submit; variant: "primary"; text: "Create channel" }
        ]
    }

    Modal {
        id: tallDialog
        title: "Roles"
        Item { width: 10; height: 2000 }
    }

    Component { id: btnComponent; Btn {} }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "Components"
        when: windowShown

        function cleanup() {
            Theme.palette = "";
            Theme.windowWidth = 1280;
            dialog.close();
            modalError.text = "";
            toggle.checked = false;
            mouseMove(root, root.width - 1, root.height - 1); // pointer off every button
        }

        function hex(c) { return String(c); }

        // The drawn colour at (x, y) of an item, from a grab of the whole view.
        function pixelOf(item, x, y) {
            const p = item.mapToItem(root, x, y);
            return grabImage(root).pixel(Math.round(p.x), Math.round(p.y));
        }
        function compareColour(actual, expected, what) {
            const e = Qt.darker(expected, 1.0);
            fuzzyCompare(actual.r, e.r, 3 / 255, what + " red");
            fuzzyCompare(actual.g, e.g, 3 / 255, what + " green");
            fuzzyCompare(actual.b, e.b, 3 / 255, what + " blue");
        }

        function test_btnVariant_data() {
            return [
                { tag: "plain", variant: "", small: false, top: 0, left: 0, fill: "#00000000",
                  ink: "#eeeef8", radius: 10, size: 13, edge: 0, cls: "btn" },
                { tag: "primary", variant: "primary", small: false, top: 10, left: 20, fill: "#7c5cbf",
                  ink: "#ffffff", radius: 10, size: 13, edge: 0, cls: "btn btn-primary" },
                { tag: "ghost (1-pixel edge inside the box)", variant: "ghost", small: false, top: 9, left: 15,
                  fill: "#00000000", ink: "#a0a0c0", radius: 10, size: 13, edge: 1, cls: "btn btn-ghost" },
                { tag: "danger", variant: "danger", small: false, top: 8, left: 16, fill: "#ff4d6a",
                  ink: "#ffffff", radius: 10, size: 13, edge: 0, cls: "btn btn-danger" },
                { tag: "icon", variant: "icon", small: false, top: 6, left: 6, fill: "#00000000",
                  ink: "#a0a0c0", radius: 6, size: 13, edge: 0, cls: "btn btn-icon" },
                { tag: "primary small", variant: "primary", small: true, top: 6, left: 12, fill: "#7c5cbf",
                  ink: "#ffffff", radius: 10, size: 12, edge: 0, cls: "btn btn-primary btn-sm" },
                { tag: "ghost small", variant: "ghost", small: true, top: 7, left: 13, fill: "#00000000",
                  ink: "#a0a0c0", radius: 10, size: 12, edge: 1, cls: "btn btn-ghost btn-sm" },
            ];
        }
        function test_btnVariant(data) {
            const b = createTemporaryObject(btnComponent, column,
                                            { variant: data.variant, small: data.small, text: "Save" });
            const face = findChild(b, "btn-face");
            const label = findChild(b, "btn-text");
            compare([b.topPadding, b.bottomPadding, b.leftPadding, b.rightPadding],
                    [data.top, data.top, data.left, data.left]);
            compare(hex(face.color), data.fill);
            compare(hex(label.color), data.ink);
            compare(face.radius, data.radius);
            compare(face.border.width, data.edge);
            if (data.edge > 0)
                compare(hex(face.border.color), "#18ffffff");
            compare(label.font.family, "Syne");
            compare(label.font.weight, Font.DemiBold);
            compare(label.font.pixelSize, data.size);
            compare(label.textFormat, Text.PlainText);
            compare(b.styleClass, data.cls);
            compare(b.objectName, data.variant === "" ? "btn" : "btn-" + data.variant);
            compare(b.height, label.implicitHeight + 2 * data.top);
        }

        function test_primaryDrawsTheAccent() {
            // Just inside the left edge, clear of the rounded corner and the text.
            const c = pixelOf(primary, 4, primary.height / 2);
            compareColour(c, Theme.accent, "primary fill");
            Theme.palette = "theme-forest";
            tryVerify(() => Qt.colorEqual(findChild(primary, "btn-face").color, "#3ddc97"));
            waitForRendering(root);
            compareColour(pixelOf(primary, 4, primary.height / 2), "#3ddc97", "forest primary fill");
        }

        function test_hover_data() {
            return [
                { tag: "primary", button: "primary", fill: Theme.accentBright },
                { tag: "danger is 10 % brighter", button: "danger", fill: Theme.brighter(Theme.red, 1.1) },
            ];
        }
        function test_hover(data) {
            const b = data.button === "primary" ? primary : danger;
            const face = findChild(b, "btn-face");
            mouseMove(b, b.width / 2, b.height / 2);
            tryCompare(b, "lit", true);
            tryVerify(() => Qt.colorEqual(face.color, data.fill), 1000, "hover fill");
            mouseMove(root, root.width - 1, root.height - 1);
            tryVerify(() => Qt.colorEqual(face.color, b.fill), 1000, "rest fill");
        }

        function test_disabledButtonIsFadedAndIgnoresThePointer() {
            const b = createTemporaryObject(btnComponent, column, { variant: "primary", text: "Save", enabled: false });
            compare(b.opacity, 0.45);
            const clicks = createTemporaryObject(spyComponent, this, { target: b, signalName: "clicked" });
            mouseMove(b, b.width / 2, b.height / 2);
            mouseClick(b);
            verify(!b.lit);
            compare(hex(findChild(b, "btn-face").color), "#7c5cbf");
            compare(clicks.count, 0);
        }

        function test_busyShowsASpinnerInPlaceOfTheText() {
            const b = createTemporaryObject(btnComponent, column, { variant: "primary", text: "Join Community →" });
            const spinner = findChild(b, "btn-spinner");
            const label = findChild(b, "btn-text");
            verify(!spinner.visible);
            b.busy = true;
            b.spinnerSize = 14;
            verify(spinner.visible);
            compare([spinner.width, spinner.height], [14, 14]);
            verify(!label.visible);
            b.busyText = " Loading…";
            verify(label.visible);
            compare(label.text, " Loading…");
            compare(b.Accessible.name, "Join Community →");
        }

        function test_fullButtonTakesTheWidth() {
            compare(full.width, column.width);
            verify(primary.width < column.width);
        }

        function test_field() {
            const label = findChild(email, "field-label");
            const input = findChild(email, "field-input");
            const frame = input.background;
            compare(label.text, "Email");
            compare(label.font.capitalization, Font.AllUppercase);
            compare([label.font.pixelSize, label.font.weight], [11, Font.Medium]);
            fuzzyCompare(label.font.letterSpacing, 0.8, 0.01);
            compare(hex(label.color), "#58587a");
            compare(input.y - label.height, 6);
            compare(email.implicitHeight, input.y + input.height + 14);
            compare([input.font.family, input.font.pixelSize], ["DM Mono", 13]);
            compare([input.topPadding, input.leftPadding], [11, 15]);
            compare(hex(input.placeholderTextColor), "#58587a");
            compare(hex(frame.box.color), "#1a1a28");
            compare(frame.box.radius, 10);
            compare(hex(frame.box.border.color), "#18ffffff");
            compare(input.Accessible.name, "Email");
            // The reference render's fields are 38-39 pixels high.
            verify(input.height >= 38 && input.height <= 40, "field height " + input.height);

            const ring = findChild(frame, "field-focus-ring");
            verify(!ring.visible);
            email.forceActiveFocus();
            verify(input.activeFocus);
            compare(hex(frame.box.border.color), "#7c5cbf");
            verify(ring.visible);
            compare(hex(ring.color), "#227c5cbf");
            compare([ring.x, ring.width], [-3, input.width + 6]);
            keyClick(Qt.Key_A);
            compare(email.text, "a");
            email.text = "";
        }

        function test_fieldGroupsShareTheLook_data() {
            return [ { tag: "text area", group: "bio" }, { tag: "choice list", group: "status" } ];
        }
        function test_fieldGroupsShareTheLook(data) {
            const group = data.group === "bio" ? bio : status;
            const label = findChild(group, "field-label");
            const input = findChild(group, "field-input");
            compare(group.objectName, "field");
            compare(label.font.capitalization, Font.AllUppercase);
            compare(input.y - label.height, 6);
            compare(group.implicitHeight, input.y + input.height + 14);
            compare([input.font.family, input.font.pixelSize, input.topPadding, input.leftPadding], ["DM Mono", 13, 11, 15]);
            compare(hex(input.background.box.color), "#1a1a28");
            compare(hex(input.background.box.border.color), "#18ffffff");
            compare(input.Accessible.name, data.group === "bio" ? "Bio" : "Status");
            input.forceActiveFocus();
            compare(hex(input.background.box.border.color), "#7c5cbf");
        }

        function test_textAreaCutsAtMaximumLength() {
            bio.text = "0123456789abc";
            compare(bio.text, "0123456789");
            bio.text = "short";
            compare(bio.text, "short");
            bio.text = "";
        }

        function test_choiceList() {
            status.currentIndex = status.indexOfValue("idle");
            compare(status.currentValue, "idle");
            compare(status.input.contentItem.text, "🟡 Idle");
            const activated = createTemporaryObject(spyComponent, this, { target: status, signalName: "activated" });
            status.input.forceActiveFocus();
            keyClick(Qt.Key_Down);
            compare(activated.count, 1);
            compare(status.currentValue, "dnd");
        }

        function test_errorBoxes() {
            verify(!modalError.visible, "hidden while there is no error");
            modalError.text = "<b>HTTP 500</b>";
            verify(modalError.visible);
            compare(modalError.label.text, "<b>HTTP 500</b>");
            compare(modalError.label.textFormat, Text.PlainText);
            for (const box of [modalError, banner]) {
                compare(hex(box.box.color), "#14ff4d6a");
                compare(hex(box.box.border.color), "#33ff4d6a");
                compare(box.box.radius, 6);
                compare(hex(box.label.color), "#ff4d6a");
                compare(box.label.font.pixelSize, 12);
                compare([box.label.x, box.label.y], [0, 0]);
                compare(box.box.height, box.label.height + 22); // padding 10 and a 1-pixel edge
            }
            compare([modalError.box.y, modalError.implicitHeight - modalError.box.height], [0, 14]);
            compare([banner.box.y, banner.implicitHeight - banner.box.height], [8, 16]);
            compare(modalError.objectName, "modal-error");
            compare(banner.objectName, "error-banner");
            // The drawn tint is the red at 0x14/255 over the background, not an opaque colour.
            waitForRendering(modalError);
            const a = 0x14 / 255;
            const bg = Theme.bgVoid, red = Theme.red;
            compareColour(pixelOf(modalError.box, 4, modalError.box.height / 2),
                          Qt.rgba(bg.r + (red.r - bg.r) * a, bg.g + (red.g - bg.g) * a, bg.b + (red.b - bg.b) * a, 1),
                          "error tint");
        }

        // Screen readers hear an error box as an alert when it shows; a new
        // text while it is shown is announced the same way (the alert leaves
        // and comes back at once), an emptied one is not.
        function test_errorBoxAnnouncesEachNewText() {
            compare(modalError.label.Accessible.role, Accessible.AlertMessage);
            const spy = createTemporaryObject(spyComponent, root,
                                              { target: modalError.label, signalName: "visibleChanged" });
            modalError.text = "Invalid email or password";
            compare(modalError.label.Accessible.name, "Invalid email or password");
            compare(spy.count, 1, "shown once");
            modalError.text = "Please verify your email before signing in.";
            compare(spy.count, 3, "left and came back for the new text");
            verify(modalError.label.visible);
            modalError.text = "";
            compare(spy.count, 4, "hidden, nothing announced");
        }

        function test_toggle() {
            const track = toggle.background;
            const thumb = findChild(toggle, "toggle-thumb");
            compare([toggle.width, toggle.height], [40, 22]);
            compare([thumb.width, thumb.height, thumb.x, thumb.y], [16, 16, 3, 3]);
            tryVerify(() => hex(track.color) === "#1e1e2e"); // after any palette change has faded
            compare(hex(track.border.color), "#18ffffff");
            compare(hex(thumb.color), "#58587a");

            const toggled = createTemporaryObject(spyComponent, this, { target: toggle, signalName: "toggled" });
            mouseClick(toggle);
            verify(toggle.on);
            tryCompare(thumb, "x", 21);
            tryVerify(() => Qt.colorEqual(track.color, Theme.accent));
            tryVerify(() => Qt.colorEqual(thumb.color, "white"));
            compare(hex(track.border.color), "#7c5cbf");

            const ring = findChild(toggle, "focus-ring");
            verify(!ring.visible, "no focus mark after a click");
            email.forceActiveFocus();
            toggle.forceActiveFocus(Qt.TabFocusReason);
            verify(ring.visible, "focus mark when reached by Tab");
            keyClick(Qt.Key_Space);
            verify(!toggle.on);
            compare(toggled.count, 2);
            compare(toggle.Accessible.role, Accessible.CheckBox);
        }

        function test_authTabs() {
            const row = findChild(tabs, "auth-tab").parent;
            const tabItems = [];
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName === "auth-tab") tabItems.push(row.children[i]);
            compare(tabItems.length, 2);
            compare(tabItems[0].width, tabItems[1].width);
            compare(tabs.implicitHeight, tabItems[0].height + 8 + 24);
            verify(tabItems[0].active && !tabItems[1].active);
            compare(hex(tabItems[0].contentItem.color), "#eeeef8");
            compare(hex(tabItems[1].contentItem.color), "#a0a0c0");
            compare(hex(findChild(tabItems[0], "auth-tab-face").color), "#12121c");

            const activated = createTemporaryObject(spyComponent, this, { target: tabs, signalName: "activated" });
            mouseClick(tabItems[1]);
            compare(activated.count, 1);
            compare(activated.signalArguments[0][0], 1);
            tabs.currentIndex = 1;
            verify(!tabItems[0].active && tabItems[1].active);
            tabs.currentIndex = 0;
        }

        function test_authCard() {
            compare(card.width, 400);
            compare(card.box.radius, 20);
            compare(hex(card.box.color), "#12121c");
            compare(hex(card.box.border.color), "#18ffffff");
            compare(card.implicitHeight, cardChild.y + cardChild.height + 80);
            const logo = findChild(card, "auth-logo");
            compare([logo.mapToItem(card, 0, 0).x, logo.mapToItem(card, 0, 0).y], [40, 40]);
            const mark = findChild(card, "auth-logo-mark");
            compare([mark.width, mark.height, mark.radius], [38, 38, 6]);
            compare(cardChild.mapToItem(card, 0, 0).y, 40 + logo.height);
            compare(logo.height, mark.height + 32);
        }

        function test_modalGeometry_data() {
            return [
                { tag: "wide window", width: 1280, boxWidth: 440, radius: 20 },
                { tag: "medium window", width: 900, boxWidth: 440, radius: 20 },
                { tag: "narrow window: 95 % wide", width: 700, boxWidth: 1280 * 0.95, radius: 14 },
            ];
        }
        function test_modalGeometry(data) {
            Theme.windowWidth = data.width;
            dialog.open();
            tryCompare(dialog, "opened", true);
            const box = dialog.box;
            compare(box.width, data.boxWidth);
            compare(box.radius, data.radius);
            compare(hex(box.color), "#12121c");
            compare(hex(box.border.color), "#18ffffff");
            compare(box.Accessible.role, Accessible.Dialog);
            compare(box.Accessible.name, "Create Channel");
            // Centred in the window.
            const centre = box.mapToItem(null, box.width / 2, box.height / 2);
            fuzzyCompare(centre.x, root.width / 2, 1);
            fuzzyCompare(centre.y, root.height / 2, 1);
            // Header, body and footer paddings.
            const title = findChild(dialog.header, "modal-title");
            const close = findChild(dialog.header, "modal-close");
            compare([title.font.pixelSize, title.font.weight, title.font.family], [18, Font.Bold, "Syne"]);
            compare(close.mapToItem(box, 0, 0).y, 24);
            compare(close.mapToItem(box, close.width, 0).x, box.width - 24);
            compare(findChild(dialog.body, "field").mapToItem(box, 0, 0).x, 24);
            const submitRight = submit.mapToItem(box, submit.width, submit.height);
            compare([submitRight.x, submitRight.y], [box.width - 24, box.height - 24]);
            compare(hex(dialog.background.color), "#80000000");
            // Footer buttons stretch to the highest, as a flex row does.
            const cancel = findChild(dialog.box, "btn-ghost");
            verify(cancel.implicitHeight < submit.implicitHeight);
            compare(cancel.height, submit.height);
            compare(submit.mapToItem(box, 0, 0).x - cancel.mapToItem(box, cancel.width, 0).x, 8);
        }

        function test_modalCloses_data() {
            return [
                { tag: "press outside the box", where: "outside", closes: true },
                { tag: "press inside the box", where: "inside", closes: false },
                { tag: "close button", where: "close", closes: true },
                { tag: "cancel", where: "cancel", closes: true },
            ];
        }
        function test_modalCloses(data) {
            dialog.open();
            tryCompare(dialog, "opened", true);
            if (data.where === "outside")
                mouseClick(dialog.background, 10, 10);
            else if (data.where === "inside")
                mouseClick(dialog.box, 30, dialog.box.height / 2);
            else if (data.where === "close")
                mouseClick(findChild(dialog.header, "modal-close"));
            else
                mouseClick(findChild(dialog.box, "btn-ghost"));
            compare(dialog.visible, !data.closes);
        }

        function test_tallModal_data() {
            return [
                { tag: "wide window: no cap", width: 1280, capped: false },
                { tag: "narrow window: at most 90 % high, scrolling", width: 700, capped: true },
            ];
        }
        function test_tallModal(data) {
            Theme.windowWidth = data.width;
            tallDialog.open();
            tryCompare(tallDialog, "opened", true);
            const scroller = tallDialog.flickable;
            verify(scroller.contentHeight > 2000);
            compare(tallDialog.box.height, data.capped ? root.height * 0.9 : scroller.contentHeight);
            compare(scroller.interactive, data.capped);
            tallDialog.close();
        }
    }
}
