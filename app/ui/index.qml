import QtQuick
import Tavro
import "theme"
import "auth"

// The root view: chooses what fills the window from the current path and the
// session (Root.view), and starts the client layer once it is shown.
Rectangle {
    id: root
    objectName: "root"
    color: Theme.bgVoid

    Binding {
        target: Theme
        property: "windowWidth"
        value: root.width
    }

    Loader {
        id: page
        objectName: "top-level"
        anchors.fill: parent
        sourceComponent: {
            switch (Root.view) {
            case TopLevel.VerifyEmail: return verifyEmailPage;
            case TopLevel.Auth: return authScreen;
            case TopLevel.Shell: return signedIn;
            case TopLevel.Invite: return emptyPage;
            default: return loadingScreen;
            }
        }
    }

    Component {
        id: loadingScreen
        LoadingScreen { text: "Starting Tavro…" }
    }
    Component {
        id: authScreen
        AuthScreen { query: Router.query }
    }
    Component {
        id: verifyEmailPage
        VerifyEmailPage { query: Router.query }
    }
    // The invite page comes with the invites.
    Component {
        id: emptyPage
        Item {}
    }
    // Stands in for the application shell until it exists: who is signed in,
    // and the way out.
    Component {
        id: signedIn
        AuthScreenFrame {
            objectName: "signed-in"
            AuthCard {
                AuthLogo {}
                Text {
                    width: parent.width
                    text: "Signed in as"
                    textFormat: Text.PlainText
                    color: Theme.text3
                    font.family: Theme.fontMono
                    font.pixelSize: 12
                }
                Text {
                    objectName: "signed-in-name"
                    width: parent.width
                    text: Session.user ? Session.user.displayName : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.text1
                    font.family: Theme.fontUi
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    text: Session.user ? "@" + Session.user.username : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.text2
                    font.family: Theme.fontMono
                    font.pixelSize: 13
                }
                Gap { size: 24 }
                Btn {
                    objectName: "sign-out"
                    variant: "ghost"
                    full: true
                    text: "Sign out"
                    onClicked: Session.logout()
                }
            }
        }
    }

    Component.onCompleted: Root.start()
}
