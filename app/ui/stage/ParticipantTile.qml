import QtQuick
import Tavro
import "../theme"

// class `voice-tile` (`speaking` while the participant speaks): the shared
// screen (whole, on black, marked "⬡ SCREEN"), else the camera (cropped to
// fill), else the avatar block; over a picture the name footer, and while
// speaking a green ring inside the edge that lets clicks through.
Item {
    id: tile
    objectName: "voice-tile"
    required property VoiceStageModel stage
    required property string identity
    required property string name
    required property bool isLocal
    required property bool isMuted
    required property bool isSpeaking
    required property bool hasVideo
    required property var videoTrack
    required property bool isSharing
    required property var screenTrack
    required property string avatarUrl

    readonly property bool speaking: isSpeaking
    // "screen", "camera" or "avatar".
    readonly property string content: stage.tileContent(isSharing, !!screenTrack, hasVideo,
                                                         !!videoTrack)
    readonly property bool showsVideo: content !== "avatar"
    readonly property bool footer: stage.tileFooter(isSharing, !!screenTrack, hasVideo, !!videoTrack)
    readonly property alias picture: picture

    Accessible.role: Accessible.ListItem
    Accessible.name: name + (isLocal ? " (you)" : "") + (isMuted ? ", muted" : "")
                     + (isSpeaking ? ", speaking" : "")
                     + (content === "screen" ? ", sharing the screen" : "")

    // Outside the edge while speaking: a 20-pixel green glow.
    BoxShadow {
        target: face
        shadow: Theme.shadow(0, 0, 20, "#3ddc9720")
        radius: face.radius
        opacity: tile.speaking ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.buttonTransition } }
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: Theme.rLg
        color: Theme.bgSurface
    }

    Rectangle {
        objectName: "voice-tile-video"
        anchors.fill: parent
        visible: tile.showsVideo
        color: tile.content === "screen" ? "black" : "transparent"
        VideoPicture {
            id: picture
            anchors.fill: parent
            fillMode: tile.content === "screen" ? VideoPicture.Fit : VideoPicture.Crop
        }
        TrackVideo {
            // Attached while shown; detached when the track changes or the tile goes.
            track: tile.content === "screen" ? tile.screenTrack
                 : tile.content === "camera" ? tile.videoTrack : null
            sink: picture.videoSink
        }
    }

    Item {
        // A tile smaller than the block shows its middle.
        anchors.fill: parent
        visible: !tile.showsVideo
        clip: true
        TileAvatarBlock {
            y: Math.round((parent.height - height) / 2)
            width: parent.width
            stage: tile.stage
            name: tile.name
            avatarUrl: tile.avatarUrl
            isLocal: tile.isLocal
            isMuted: tile.isMuted
            isSpeaking: tile.isSpeaking
        }
    }

    TileFooter {
        anchors.bottom: parent.bottom
        width: parent.width
        visible: tile.footer
        name: tile.name
        isLocal: tile.isLocal
        isMuted: tile.isMuted
        isSpeaking: tile.isSpeaking
    }

    Rectangle {
        objectName: "voice-screen-mark"
        visible: tile.content === "screen"
        x: 10
        y: 10
        width: markText.implicitWidth + 22
        height: markText.implicitHeight + 8
        radius: height / 2
        color: Theme.cssColor("#00d4ff22")
        border.width: 1
        border.color: Theme.cssColor("#00d4ff44")
        Text {
            id: markText
            anchors.centerIn: parent
            text: "⬡ SCREEN"
            textFormat: Text.PlainText
            color: Theme.cyan
            font.family: Theme.fontMono
            font.pixelSize: 11
        }
    }

    // The picture keeps to the tile's rounded corners.
    RoundedCorners {
        anchors.fill: parent
        visible: tile.showsVideo
        radius: face.radius
        color: Theme.bgBase
    }

    // The edge: 1.5 pixels of --border.
    Rectangle {
        objectName: "voice-tile-border"
        anchors.fill: parent
        radius: face.radius
        color: "transparent"
        border.width: 1.5
        border.color: Theme.border
    }
    // While speaking, green from outside in: a 1-pixel ring, the edge and
    // the 3-pixel ring of the speaking overlay (over the picture, letting
    // clicks through), drawn as one 5-pixel ring on whole pixels so that both
    // scene graphs draw it alike.
    Rectangle {
        objectName: "voice-tile-speaking"
        anchors.fill: parent
        anchors.margins: -1
        radius: face.radius + 1
        color: "transparent"
        border.width: 5
        border.color: Theme.green
        opacity: tile.speaking ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.buttonTransition } }
    }
}
