import QtQuick
import Tavro
import "../theme"

// The sign-in screen ("/auth"): signing in, creating an account and the
// check-your-email panel. `query` is the page's query; verified=true greets
// the user with the confirmation banner.
AuthScreenFrame {
    id: screen
    property var query: ({})
    readonly property alias model: auth

    onQueryChanged: auth.applyQuery(query)
    Component.onCompleted: auth.applyQuery(query)

    AuthScreenModel {
        id: auth
        session: Session
        client: Api
    }

    function submitLogin() {
        auth.submitLogin(loginEmail.text, loginPassword.text);
    }
    function submitRegistration() {
        auth.submitRegistration(regUsername.text, regDisplayName.text, regEmail.text, regPassword.text);
    }

    AuthCard {
        AuthLogo {}

        // The verified banner.
        Item {
            objectName: "verified-banner"
            visible: auth.verifiedBanner
            width: parent.width
            height: bannerBox.height + 16

            Rectangle {
                id: bannerBox
                width: parent.width
                height: bannerText.implicitHeight + 22
                radius: Theme.rMd
                color: Theme.cssColor("#3ddc9718")
                border.width: 1
                border.color: Theme.cssColor("#3ddc9733")

                Text {
                    id: bannerText
                    x: 15
                    y: 11
                    width: parent.width - 30
                    text: "✅ Email verified! You can now sign in."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.green
                    font.family: Theme.fontMono
                    font.pixelSize: 13
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize * Theme.bodyLineHeight
                    // Heard on arrival from the verification page.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }

        AuthTabs {
            tabs: ["Sign in", "Create account"]
            currentIndex: auth.tab === "register" ? 1 : 0
            onActivated: index => auth.selectTab(index === 1 ? "register" : "login")
        }

        // ---- Sign in -------------------------------------------------------
        Column {
            id: loginForm
            objectName: "login-form"
            width: parent.width
            visible: auth.tab === "login"
            onVisibleChanged: if (visible) loginEmail.input.forceActiveFocus()
            Component.onCompleted: if (visible) loginEmail.input.forceActiveFocus()

            ModalError {
                objectName: "login-error"
                text: Session.error

                Btn {
                    objectName: "resend-link"
                    visible: auth.asksToVerify(Session.error)
                    text: auth.signInResendText
                    topPadding: 8
                    font.family: Theme.fontMono
                    font.weight: Font.Normal
                    font.pixelSize: 12
                    font.underline: true
                    ink: Theme.accentBright
                    hoverInk: Theme.accentBright
                    onClicked: auth.resendForSignIn(loginEmail.text)
                }
            }
            AuthField {
                id: loginEmail
                label: "Email"
                inputName: "login-email"
                placeholderText: "you@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                hint: auth.loginChecked ? FormChecks.emailHint(text) : ""
                onAccepted: screen.submitLogin()
            }
            AuthField {
                id: loginPassword
                label: "Password"
                inputName: "login-password"
                placeholderText: "••••••••"
                echoMode: TextInput.Password
                hint: auth.loginChecked ? FormChecks.requiredHint(text) : ""
                onAccepted: screen.submitLogin()
            }
            Gap { size: 8 }
            Btn {
                objectName: "login-submit"
                variant: "primary"
                full: true
                text: "Sign in to Tavro →"
                busy: Session.loading
                enabled: !Session.loading
                onClicked: screen.submitLogin()
            }
        }

        // ---- Create account ------------------------------------------------
        Column {
            id: registerForm
            objectName: "register-form"
            width: parent.width
            visible: auth.tab === "register" && !auth.registered
            onVisibleChanged: if (visible) regUsername.input.forceActiveFocus()

            ModalError {
                objectName: "register-error"
                text: auth.registrationError
            }
            AuthField {
                id: regUsername
                label: "Username"
                inputName: "reg-username"
                placeholderText: "coolhandle"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                hint: auth.registrationChecked ? FormChecks.usernameHint(text) : ""
                onAccepted: screen.submitRegistration()
            }
            AuthField {
                id: regDisplayName
                label: "Display name"
                inputName: "reg-displayname"
                placeholderText: "Your name"
                inputMethodHints: Qt.ImhNoPredictiveText
                hint: auth.registrationChecked ? FormChecks.requiredHint(text) : ""
                onAccepted: screen.submitRegistration()
            }
            AuthField {
                id: regEmail
                label: "Email"
                inputName: "reg-email"
                placeholderText: "you@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                hint: auth.registrationChecked ? FormChecks.emailHint(text) : ""
                onAccepted: screen.submitRegistration()
            }
            AuthField {
                id: regPassword
                label: "Password"
                inputName: "reg-password"
                placeholderText: "Min. 6 characters"
                echoMode: TextInput.Password
                hint: auth.registrationChecked ? FormChecks.newPasswordHint(text) : ""
                onAccepted: screen.submitRegistration()
            }
            Gap { size: 8 }
            Btn {
                objectName: "register-submit"
                variant: "primary"
                full: true
                text: "Create account →"
                busy: auth.submitting
                enabled: !auth.submitting
                onClicked: screen.submitRegistration()
            }
        }

        // ---- Check your email ----------------------------------------------
        CheckEmailPanel {
            objectName: "check-email-panel"
            visible: auth.tab === "register" && auth.registered
            model: auth
        }
    }
}
