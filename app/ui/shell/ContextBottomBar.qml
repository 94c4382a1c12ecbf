import QtQuick
import Tavro
import "../theme"

// The context bar of narrow windows: one row along the bottom edge, the
// buttons spread evenly (scrolling sideways when they do not fit), the
// settings and avatar buttons kept together as one unit.
Flickable {
    id: bar
    required property ShellModel shell
    signal addClicked()
    signal settingsClicked()
    readonly property Item addButton: add

    readonly property real pad: 8
    // Spread evenly: equal space before, between and after the units.
    readonly property real gap: Math.max(4, (width - 2 * pad - row.implicitWidthWithoutGaps) / (row.units + 1))
    contentWidth: Math.max(width, row.width + 2 * pad)
    contentHeight: height
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.HorizontalFlick
    clip: true

    Row {
        id: row
        readonly property int units: children.length - 1 // the Repeater is not a unit
        readonly property real implicitWidthWithoutGaps: {
            let w = 0;
            for (let i = 0; i < children.length; ++i) w += children[i].width;
            return w;
        }
        x: bar.pad + bar.gap
        height: parent.height
        spacing: bar.gap

        CtxLogo {
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.shell.goHome()
        }
        CtxButton {
            objectName: "ctx-dm-btn"
            anchors.verticalCenter: parent.verticalCenter
            text: "💬"
            emoji: true
            tip: "Direct Messages"
            unread: bar.shell.hasConversations
            active: bar.shell.page !== ShellPage.Channel
            onClicked: bar.shell.openDirectMessages()
        }
        Repeater {
            model: bar.shell.communities
            CtxButton {
                objectName: "ctx-community-btn"
                anchors.verticalCenter: parent.verticalCenter
                text: Rules.initials(model.name)
                pictureSource: model.iconUrl
                tip: model.name
                active: bar.shell.page === ShellPage.Channel && bar.shell.communityId === model.id
                onClicked: bar.shell.openCommunity(model.id)
            }
        }
        CtxAddButton {
            id: add
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.addClicked()
        }
        Row {
            objectName: "ctx-bottom"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            CtxButton {
                objectName: "ctx-settings-btn"
                anchors.verticalCenter: parent.verticalCenter
                text: "⚙️"
                emoji: true
                tip: "Settings"
                onClicked: bar.settingsClicked()
            }
            CtxAvatarButton {
                anchors.verticalCenter: parent.verticalCenter
                onClicked: bar.settingsClicked()
            }
        }
    }
}
