import QtQuick
import Tavro
import "../theme"

// The check-your-email panel that replaces the registration form once the
// account is created: where the mail went, the resend line, and the way
// back to signing in. Its first button takes the keyboard focus when it
// shows, and the back button when a resend replaced the first.
Column {
    id: panel
    property AuthScreenModel model

    function focusFirstButton() {
        (resendButton.visible ? resendButton : backButton).forceActiveFocus();
    }
    onVisibleChanged: if (visible) focusFirstButton()

    width: parent ? parent.width : implicitWidth
    topPadding: 8
    bottomPadding: 8

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "📧"
        textFormat: Text.PlainText
        font.pixelSize: 52
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize * Theme.bodyLineHeight
    }
    Gap { size: 16 }
    Text {
        objectName: "check-email-heading"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "Check your email"
        textFormat: Text.PlainText
        color: Theme.text1
        font.family: Theme.fontUi
        font.pixelSize: 18
        font.weight: Font.Bold
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize * Theme.bodyLineHeight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Gap { size: 10 }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "We sent a verification link to"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.text2
        font.family: Theme.fontMono
        font.pixelSize: 13
        lineHeightMode: Text.FixedHeight
        lineHeight: 13 * 1.7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "check-email-address"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: panel.model ? panel.model.rememberedAddress : ""
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        color: Theme.text1
        font.family: Theme.fontMono
        font.pixelSize: 13
        font.weight: Font.Bold
        lineHeightMode: Text.FixedHeight
        lineHeight: 13 * 1.7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Gap { size: 20 }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "Click the link in the email to activate your account. The link expires in 24 hours."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.text3
        font.family: Theme.fontMono
        font.pixelSize: 12
        lineHeightMode: Text.FixedHeight
        lineHeight: 12 * 1.6
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Gap { size: 24 }

    // The resend line.
    Item {
        width: parent.width
        height: panel.model && panel.model.sent ? sentText.implicitHeight : resendButton.implicitHeight

        Text {
            id: sentText
            objectName: "panel-resend-sent"
            visible: panel.model !== null && panel.model.sent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "✓ New verification email sent!"
            textFormat: Text.PlainText
            color: Theme.green
            font.family: Theme.fontMono
            font.pixelSize: 13
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * Theme.bodyLineHeight
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            // The resend button it replaces had the focus.
            onVisibleChanged: if (visible && panel.visible) panel.focusFirstButton()
        }
        Btn {
            id: resendButton
            objectName: "panel-resend"
            visible: !sentText.visible
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "ghost"
            small: true
            text: panel.model && panel.model.sending ? "Sending…" : "Didn't receive it? Resend"
            enabled: panel.model !== null && !panel.model.sending
            onClicked: panel.model.resendFromPanel()
        }
    }
    Gap { size: 16 }
    Btn {
        id: backButton
        objectName: "back-to-sign-in"
        variant: "ghost"
        full: true
        text: "Back to sign in"
        onClicked: panel.model.selectTab("login")
    }
}
