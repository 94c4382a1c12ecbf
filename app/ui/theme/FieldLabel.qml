import QtQuick

// The label of a `field` group: small upper-case caption above its input.
Text {
    objectName: "field-label"
    textFormat: Text.PlainText
    color: Theme.text3
    font.family: Theme.fontMono
    font.pixelSize: 11
    font.weight: Font.Medium
    font.letterSpacing: 0.8
    font.capitalization: Font.AllUppercase
    visible: text !== ""
    lineHeightMode: Text.FixedHeight
    lineHeight: font.pixelSize * Theme.bodyLineHeight
}
