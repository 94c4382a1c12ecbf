import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"
import "../reports"

// `MemberList` of one community: expanded, class `member-list` (the header
// with the count and "✕", then the online and offline sections of a
// virtualised list); collapsed, the 48-pixel strip. A member's context menu,
// the kick and ban questions and the report dialog belong to it.
Item {
    id: list
    property string communityId
    // The drawer class on narrow windows: open while the drawer is.
    property bool open: false
    readonly property alias model: viewModel
    readonly property bool collapsed: viewModel.collapsed
    readonly property alias reportDialog: report

    function expand() { viewModel.collapsed = false; }

    MemberListViewModel {
        id: viewModel
        workspace: Workspace
        session: Session
        client: Api
        router: Router
        blocked: Blocked
        communityId: list.communityId
        shown: list.visible
        onReportRequested: (userId, name) => report.openFor("user", userId, name)
    }

    MemberStrip {
        anchors.fill: parent
        visible: list.collapsed
        model: viewModel
        onExpandRequested: viewModel.collapsed = false
    }

    Rectangle {
        id: expanded
        objectName: "member-list"
        readonly property bool open: list.open
        anchors.fill: parent
        visible: !list.collapsed
        color: Theme.bgSurface
        Accessible.role: Accessible.Pane
        Accessible.name: "Members"

        Rectangle {
            width: 1
            height: parent.height
            color: Theme.border
            z: 1
        }

        Item {
            id: header
            objectName: "member-list-header"
            x: 1
            width: parent.width - 1
            height: 48
            Text {
                objectName: "member-list-title"
                readonly property string title: "Members — " + viewModel.listedCount
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - collapse.width - 14 - 8
                elide: Text.ElideRight
                text: title.toUpperCase()
                textFormat: Text.PlainText
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                Accessible.role: Accessible.Heading
                Accessible.name: title
            }
            AbstractButton {
                id: collapse
                objectName: "member-list-collapse"
                anchors.right: parent.right
                anchors.rightMargin: 14 - 4
                anchors.verticalCenter: parent.verticalCenter
                padding: 4
                hoverEnabled: true
                Accessible.name: "Collapse member list"
                ToolTip.visible: hovered
                ToolTip.text: "Collapse member list"
                ToolTip.delay: 500
                onClicked: viewModel.collapsed = true
                Keys.onReturnPressed: clicked()
                background: FocusRing { shown: collapse.visualFocus; boxRadius: Theme.rSm }
                contentItem: Text {
                    text: "✕"
                    textFormat: Text.PlainText
                    color: collapse.hovered ? Theme.text1 : Theme.text3
                    font.pixelSize: 14
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }
        }

        ListView {
            id: rows
            objectName: "member-list-scroll"
            x: 1
            y: header.height
            width: parent.width - 1
            height: parent.height - y
            clip: true
            topMargin: 8
            bottomMargin: 8
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            cacheBuffer: 400
            model: viewModel.members
            activeFocusOnTab: true
            keyNavigationEnabled: true
            ScrollBar.vertical: ThinScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: "Members"

            section.property: "section"
            section.criteria: ViewSection.FullString
            section.delegate: Text {
                objectName: "member-section-title"
                required property string section
                readonly property string title: (section === "online" ? "Online — " + viewModel.onlineCount
                                                                      : "Offline — " + viewModel.offlineCount)
                width: ListView.view ? ListView.view.width : 0
                // The offline title has 8 pixels more above it, after online rows.
                topPadding: section === "offline" && viewModel.onlineCount > 0 ? 16 : 8
                leftPadding: 14
                rightPadding: 14
                bottomPadding: 4
                text: title.toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text3
                font.family: Theme.fontMono
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * Theme.bodyLineHeight
                Accessible.role: Accessible.Heading
                Accessible.name: title
            }

            delegate: MemberRow {
                width: ListView.view ? ListView.view.width : implicitWidth
                onActivated: viewModel.activate(userId)
                onMenuWanted: (x, y) => viewModel.openMenu(userId, x, y, Window.width, Window.height)
            }
        }
    }

    MemberMenu {
        id: menu
        model: viewModel
    }

    ConfirmDialog {
        id: confirm
        title: viewModel.confirmTitle
        text: viewModel.confirmText
        readonly property bool asked: viewModel.confirmText !== ""
        onAskedChanged: if (asked) open()
        onAccepted: viewModel.confirm()
        onRejected: viewModel.cancelConfirm()
    }

    ReportDialog {
        id: report
    }
}
