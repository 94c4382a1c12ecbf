import QtQuick
import Tavro
import "../theme"
import "../channel"
import "../members"
import "../stage"

// The channel page: the community's sidebar, the main column with the
// channel view (or the voice stage of a voice channel), and the member list.
// On narrow windows the sidebar and the member list are drawers.
Item {
    id: page
    objectName: "channel-page"
    required property ShellModel shell
    property bool channelDrawer: false
    property bool memberDrawer: false
    readonly property bool showMemberList: !shell.voiceChannel

    function openChannelDrawer() { memberDrawer = false; channelDrawer = true; }
    // A collapsed list opens expanded.
    function openMemberDrawer() { memberList.expand(); channelDrawer = false; memberDrawer = true; }
    function closeDrawers() { channelDrawer = false; memberDrawer = false; }

    Item {
        id: main
        objectName: "main-column"
        x: sidebarSlot.footprint
        width: page.width - x - memberSlot.footprint
        height: page.height - (Theme.narrow ? 60 : 0)
        clip: true

        MobileHeader {
            id: mobileHeader
            width: parent.width
            title: page.shell.channelTitle
            showMembers: page.showMemberList
            onOpenSidebar: page.openChannelDrawer()
            onOpenMembers: page.openMemberDrawer()
        }
        Loader {
            id: view
            objectName: page.shell.voiceChannel ? "voice-stage-slot" : "channel-view-slot"
            y: mobileHeader.height
            width: parent.width
            height: parent.height - y
            sourceComponent: page.shell.voiceChannel ? voiceStage : channelView
        }
    }

    Backdrop {
        anchors.fill: parent
        shown: page.channelDrawer || page.memberDrawer
        onCloseRequested: page.closeDrawers()
    }

    DrawerSlot {
        id: sidebarSlot
        open: page.channelDrawer
        visible: sidebar.model.known
        ChannelSidebar {
            id: sidebar
            anchors.fill: parent
            shell: page.shell
            open: page.channelDrawer
            onCloseRequested: page.channelDrawer = false
        }
    }

    DrawerSlot {
        id: memberSlot
        rightEdge: true
        open: page.memberDrawer
        visible: page.showMemberList
        drawer: !memberList.collapsed
        wideWidth: memberList.collapsed ? 48 : Theme.memW
        maxDrawerWidth: 280
        MemberList {
            id: memberList
            anchors.fill: parent
            communityId: page.shell.communityId
            open: page.memberDrawer
            // Collapsed, it is no drawer: the drawer closes with it.
            onCollapsedChanged: if (collapsed) page.memberDrawer = false
        }
    }

    Component {
        id: channelView
        ChannelView { channelId: page.shell.channelId }
    }
    Component {
        id: voiceStage
        VoiceStage {
            id: stage
            channelId: page.shell.channelId
            Connections {
                target: page.shell
                // The sidebar's join button, 300 ms after it opened this channel.
                function onVoiceJoinRequested(channelId) {
                    if (channelId === stage.channelId) stage.pressJoin();
                }
                // The sidebar's "Leave voice" told the server; the media go too.
                function onVoiceLeaving() {
                    stage.endSession();
                }
            }
        }
    }
}
