import QtQuick
import Tavro

// A round (or rounded) picture of a person or community: the picture at
// `source` (an avatarUrl or iconUrl) when it loads, else the initials of
// `name` (or `fallback`). `gradient` draws the initials in white on the
// accent gradient; otherwise --accent-bright on --accent-dim.
Item {
    id: avatar
    property string name: ""
    property string source: ""
    property string fallback: ""
    property bool gradient: false
    property real radius: width / 2
    property real letterSize: 14
    property int letterWeight: Font.Bold
    property string letterFamily: Theme.fontUi
    property color letterColor: gradient ? Theme.white : Theme.accentBright
    readonly property bool pictureShown: picture.status === Image.Ready

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: avatar.radius
        color: Theme.accentDim
        visible: !avatar.gradient && !avatar.pictureShown
    }
    AccentGradient {
        anchors.fill: parent
        radius: avatar.radius
        visible: avatar.gradient && !avatar.pictureShown
    }
    Text {
        objectName: "avatar-initials"
        anchors.centerIn: parent
        visible: !avatar.pictureShown
        text: Rules.initials(avatar.name) || avatar.fallback
        textFormat: Text.PlainText
        color: avatar.letterColor
        font.family: avatar.letterFamily
        font.weight: avatar.letterWeight
        font.pixelSize: avatar.letterSize
    }
    Image {
        id: picture
        objectName: "avatar-picture"
        anchors.fill: parent
        asynchronous: true
        smooth: true
        visible: status === Image.Ready
        sourceSize: Qt.size(width, height)
        source: width > 0 ? Images.picture(avatar.source, avatar.radius / width) : ""
    }
}
