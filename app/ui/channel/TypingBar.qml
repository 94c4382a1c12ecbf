import QtQuick
import "../theme"

// class `typing-bar`: 18 pixels high whether or not anyone types; the three
// bouncing dots and the text while someone does.
Item {
    id: bar
    objectName: "typing-bar"
    property string text
    implicitHeight: 18
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        x: 16
        height: 14
        spacing: 6
        visible: bar.text !== ""

        Row {
            objectName: "typing-dots"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Repeater {
                model: 3
                Rectangle {
                    objectName: "typing-dot"
                    required property int index
                    width: 4
                    height: 4
                    radius: 2
                    color: Theme.text3
                    // Up by 4 at 40 % of the cycle, back at 80 %, resting to 100 %;
                    // the second and third dots start later.
                    SequentialAnimation on y {
                        running: bar.text !== ""
                        PauseAnimation { duration: index * Theme.typingDotDelay }
                        SequentialAnimation {
                            loops: Animation.Infinite
                            NumberAnimation { from: 0; to: -Theme.typingBounceHeight; duration: Theme.typingBounceDuration * 0.4 }
                            NumberAnimation { to: 0; duration: Theme.typingBounceDuration * 0.4 }
                            PauseAnimation { duration: Theme.typingBounceDuration * 0.2 }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "typing-text"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.text
            textFormat: Text.PlainText
            color: Theme.text3
            font.family: Theme.fontMono
            font.pixelSize: 11
        }
    }
}
