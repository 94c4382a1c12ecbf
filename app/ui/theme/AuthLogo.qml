import QtQuick

// class `auth-logo`: the gradient mark (`auth-logo-mark`) beside the name
// (`auth-logo-text`), 10 apart, 32 pixels of space below.
Item {
    id: logo
    objectName: "auth-logo"
    property string mark: "T"
    property string text: "Tavro"

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 32

    Row {
        id: row
        spacing: 10

        AccentGradient {
            objectName: "auth-logo-mark"
            width: 38
            height: 38
            radius: Theme.rSm

            Text {
                anchors.centerIn: parent
                text: logo.mark
                textFormat: Text.PlainText
                color: Theme.white
                font.family: Theme.fontUi
                font.weight: Font.ExtraBold
                font.pixelSize: 20
            }
        }
        Text {
            objectName: "auth-logo-text"
            anchors.verticalCenter: parent.verticalCenter
            text: logo.text
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontUi
            font.weight: Font.Bold
            font.pixelSize: 22
        }
    }
}
