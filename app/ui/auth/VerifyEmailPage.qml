import QtQuick
import Tavro
import "../theme"

// The e-mail verification page ("/verify-email"): reads the link's query once
// and shows the outcome; success leads on to the sign-in screen by itself.
AuthScreenFrame {
    id: page
    property var query: ({})
    readonly property alias model: verification

    Component.onCompleted: verification.start(query)

    VerifyEmailModel {
        id: verification
        client: Api
        router: Router
        timers: Timers
    }

    AuthCard {
        AuthLogo {
            anchors.horizontalCenter: parent.horizontalCenter
        }

        // ---- loading -------------------------------------------------------
        Column {
            objectName: "verify-loading"
            width: parent.width
            visible: verification.phase === "loading"

            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 36
                ringWidth: 3
            }
            Gap { size: 16 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Verifying your email…"
                textFormat: Text.PlainText
                color: Theme.text2
                font.family: Theme.fontMono
                font.pixelSize: Theme.bodySize
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // ---- success and error share the mark and the heading --------------
        Column {
            objectName: "verify-outcome"
            width: parent.width
            visible: verification.phase !== "loading"
            readonly property bool success: verification.phase === "success"

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: parent.success ? "✅" : "❌"
                textFormat: Text.PlainText
                font.pixelSize: 56
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
            }
            Gap { size: 16 }
            Text {
                objectName: "verify-heading"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: parent.success ? "Email verified!" : "Verification failed"
                textFormat: Text.PlainText
                color: Theme.text1
                font.family: Theme.fontUi
                font.pixelSize: 22
                font.weight: Font.Bold
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Gap { size: 10 }

            // success
            Text {
                objectName: "verify-success-text"
                visible: parent.success
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Your account is now active. Taking you to sign in…"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.text2
                font.family: Theme.fontMono
                font.pixelSize: 13
                lineHeightMode: Text.FixedHeight
                lineHeight: 13 * 1.6
                // Heard when the page's outcome arrives, as the error box is.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Gap { size: 20; visible: parent.success }
            Spinner {
                visible: parent.success
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 20
                ringWidth: 2
            }

            // error
            ModalError {
                objectName: "verify-error"
                visible: !parent.success
                text: verification.errorText
                spaceBelow: 20
            }
            Btn {
                objectName: "verify-back"
                visible: !parent.success
                onVisibleChanged: if (visible) forceActiveFocus()
                variant: "primary"
                full: true
                text: "Back to sign in"
                onClicked: verification.backToSignIn()
            }
        }
    }
}
