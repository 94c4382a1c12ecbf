import QtQuick

// class `loading-screen`: a centred column with the large spinner above a line
// of text.
Item {
    id: screen
    objectName: "loading-screen"
    property string text

    Column {
        anchors.centerIn: parent
        spacing: 14

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36; height: 36
            ringWidth: 3
        }
        Text {
            objectName: "loading-text"
            anchors.horizontalCenter: parent.horizontalCenter
            text: screen.text
            textFormat: Text.PlainText
            color: Theme.text2
            font.family: Theme.fontMono
            font.pixelSize: 14
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * Theme.bodyLineHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
