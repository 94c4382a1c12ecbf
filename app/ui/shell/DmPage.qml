import QtQuick
import Tavro
import "../theme"
import "../dm"

// The direct-message page: the conversation list (a drawer on narrow
// windows) and the main column with the conversation.
Item {
    id: page
    objectName: "dm-page"
    required property ShellModel shell
    property bool drawer: false

    Item {
        id: main
        objectName: "main-column"
        x: sidebarSlot.footprint
        width: page.width - x
        height: page.height - (Theme.narrow ? 60 : 0)
        clip: true

        MobileHeader {
            id: mobileHeader
            width: parent.width
            title: "Direct Messages"
            onOpenSidebar: page.drawer = true
        }
        DmView {
            y: mobileHeader.height
            width: parent.width
            height: parent.height - y
            userId: page.shell.userId
        }
    }

    Backdrop {
        anchors.fill: parent
        shown: page.drawer
        onCloseRequested: page.drawer = false
    }

    DrawerSlot {
        id: sidebarSlot
        open: page.drawer
        DmSidebar {
            anchors.fill: parent
            shell: page.shell
            activeUserId: page.shell.userId
            open: page.drawer
        }
    }
}
