import QtQuick
import QtQuick.Controls.Basic
import "tavro-ui:/theme"

// Every theme component in its states, to look at (ui_theme_gallery).
Rectangle {
    id: gallery
    property string scene: "components"
    property string themePalette: ""
    color: Theme.bgVoid

    Component.onCompleted: Theme.palette = themePalette
    Binding { target: Theme; property: "windowWidth"; value: gallery.width }

    // ---- components --------------------------------------------------------
    Row {
        visible: gallery.scene === "components"
        x: 24; y: 24
        spacing: 40

        Column {
            spacing: 16
            width: 560

            Text { text: "btn"; color: Theme.text3; font.pixelSize: 11 }
            Row {
                spacing: 10
                Btn { variant: "primary"; text: "Primary" }
                Btn { variant: "ghost"; text: "Ghost" }
                Btn { variant: "danger"; text: "Danger" }
                Btn { variant: "icon"; text: "⚙️" }
                Btn { text: "Plain" }
            }
            Row {
                spacing: 10
                Btn { variant: "primary"; small: true; text: "+ Add Role" }
                Btn { variant: "ghost"; small: true; text: "Make mod" }
                Btn { variant: "danger"; small: true; text: "Delete role" }
                Btn { variant: "primary"; text: "Disabled"; enabled: false }
                Btn { variant: "primary"; text: "Join"; busy: true; enabled: false }
                Btn { variant: "ghost"; text: "Load more"; busy: true; busyText: " Loading…"; spinnerSize: 14; enabled: false }
            }
            Btn { variant: "primary"; full: true; text: "Sign in to Tavro →" }

            Text { text: "field"; color: Theme.text3; font.pixelSize: 11 }
            Column {
                width: parent.width
                Field { label: "Email"; placeholderText: "you@example.com" }
                Field { label: "Password"; text: "hunter22"; echoMode: TextInput.Password }
                Field { id: focused; label: "Focused"; text: "maya@example.com"; Component.onCompleted: forceActiveFocus() }
                FieldArea { label: "Description"; placeholderText: "What is this community about?" }
                FieldSelect {
                    label: "Status"
                    model: [{ value: "online", text: "🟢 Online" }, { value: "idle", text: "🟡 Idle" }]
                }
            }
        }
        Column {
            spacing: 16
            width: 420

            Text { text: "toggle · spinner · status"; color: Theme.text3; font.pixelSize: 11 }
            Row {
                spacing: 16
                Toggle {}
                Toggle { checked: true }
                Spinner {}
                Spinner { width: 36; height: 36; ringWidth: 3 }
                StatusDot { status: "online" }
                StatusDot { status: "idle" }
                StatusDot { status: "dnd" }
                StatusDot { status: "offline" }
            }
            Text { text: "modal-error · error-banner"; color: Theme.text3; font.pixelSize: 11 }
            Column {
                width: parent.width
                ModalError { text: "Invalid email or password" }
                ErrorBanner { text: "⚠️ Could not connect to the voice server." }
            }
            Text { text: "auth-tabs · auth-logo"; color: Theme.text3; font.pixelSize: 11 }
            AuthLogo {}
            AuthTabs { tabs: ["Sign in", "Create account"]; currentIndex: 1 }
            Text { text: "scrollbar"; color: Theme.text3; font.pixelSize: 11 }
            Rectangle {
                width: parent.width; height: 90
                color: Theme.bgSurface
                Flickable {
                    anchors.fill: parent
                    contentHeight: 300
                    clip: true
                    Column { Repeater { model: 12; Text { text: "row " + index; color: Theme.text2 } } }
                    ScrollBar.vertical: ThinScrollBar {}
                }
            }
            LoadingScreen { width: parent.width; height: 120; text: "Starting Tavro…" }
        }
    }

    // ---- signin: the layout of the reference render --------------------------
    AuthScreenFrame {
        visible: gallery.scene === "signin"
        anchors.fill: parent

        AuthCard {
            AuthLogo {}
            AuthTabs { tabs: ["Sign in", "Create account"]; currentIndex: 0 }
            ModalError {
                text: "Please verify your email to sign in."
                Btn {
                    text: "Resend verification email"
                    font.family: Theme.fontMono
                    font.weight: Font.Normal
                    font.pixelSize: 12
                    font.underline: true
                    ink: Theme.accentBright
                    topPadding: 8
                }
            }
            Field { label: "Email"; text: "maya@example.com" }
            Field { label: "Password"; text: "hunter22"; echoMode: TextInput.Password }
            Item { width: 1; height: 8 }
            Btn { variant: "primary"; full: true; text: "Sign in to Tavro →" }
        }
    }

    // ---- modal ---------------------------------------------------------------
    Modal {
        id: dialog
        title: "Create Channel"
        ModalError { text: "Channel name is required" }
        Field { label: "Channel name"; placeholderText: "new-channel" }
        Row {
            spacing: 12
            Toggle { checked: true }
            Text { text: "Private channel"; color: Theme.text1; font.pixelSize: 13 }
        }
        footer: [
            Btn { variant: "ghost"; text: "Cancel"; onClicked: dialog.close() },
            Btn { variant: "primary"; text: "Create channel" }
        ]
    }
    Timer { running: gallery.scene === "modal"; interval: 1; onTriggered: dialog.open() }
    Text {
        visible: gallery.scene === "modal"
        x: 24; y: 24
        text: "Text behind the overlay"
        color: Theme.text1
        font.pixelSize: 20
    }
}
