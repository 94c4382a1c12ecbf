import QtQuick
import Tavro
import "theme"
import "auth"
import "shell"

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
    Component {
        id: signedIn
        AppShell {}
    }

    Component.onCompleted: Root.start()
}
