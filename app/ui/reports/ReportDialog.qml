import QtQuick
import QtQuick.Controls.Basic
import Tavro
import "../theme"

// `ReportDialog`: reports a user or a message to the service's moderators.
// openFor(type, id, name) starts it afresh for a target ("user" or
// "message", its identifier, the name shown after "Reporting: "); the user
// picks a reason, may add up to 500 characters of details and submits once.
// The confirmation follows whatever the server answers.
Modal {
    id: dialog
    objectName: "report-dialog"
    property string targetName: ""
    readonly property alias model: reportModel

    function openFor(targetType, targetId, name) {
        reportModel.targetType = targetType;
        reportModel.targetId = targetId;
        dialog.targetName = name;
        reportModel.restart();
        details.text = "";
        open();
    }

    ReportDialogModel {
        id: reportModel
        client: Api
    }

    title: reportModel.title

    Column {
        id: form
        objectName: "report-form"
        width: parent.width
        visible: !reportModel.submitted

        Row {
            width: parent.width
            bottomPadding: 16
            Text {
                id: reporting
                text: "Reporting: "
                textFormat: Text.PlainText
                color: Theme.text2
                font.family: Theme.fontMono
                font.pixelSize: 13
            }
            Text {
                objectName: "report-target"
                width: Math.min(implicitWidth, parent.width - reporting.width)
                text: dialog.targetName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text1
                font.family: Theme.fontMono
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Accessible.role: Accessible.StaticText
            Accessible.name: "Reporting: " + dialog.targetName
        }

        FieldGroup {
            label: "Reason"
            Column {
                objectName: "report-reasons"
                width: parent.width
                spacing: 6
                Accessible.role: Accessible.Grouping
                Accessible.name: "Reason"
                Repeater {
                    model: reportModel.reasons
                    delegate: ReasonChoice {
                        required property string modelData
                        text: modelData
                        checked: reportModel.reason === modelData
                        onClicked: reportModel.reason = modelData
                    }
                }
            }
        }

        FieldArea {
            id: details
            objectName: "report-details"
            label: "Additional details (optional)"
            placeholderText: "Provide any additional context…"
            maximumLength: 500
            areaHeight: 13 * 1.5 * 3 + 22
            onTextChanged: reportModel.details = text
        }
    }

    Column {
        objectName: "report-done"
        width: parent.width
        visible: reportModel.submitted
        topPadding: 16
        bottomPadding: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            bottomPadding: 12
            text: "✅"
            textFormat: Text.PlainText
            font.family: Theme.fontEmoji
            font.pixelSize: 48
        }
        Text {
            objectName: "report-done-title"
            anchors.horizontalCenter: parent.horizontalCenter
            bottomPadding: 8
            text: "Report submitted"
            textFormat: Text.PlainText
            color: Theme.text1
            font.family: Theme.fontUi
            font.pixelSize: 16
            font.weight: Font.Bold
            Accessible.role: Accessible.AlertMessage
            Accessible.name: visible ? text : ""
        }
        Text {
            objectName: "report-done-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Thanks for reporting. Our moderation team will review this shortly."
            textFormat: Text.PlainText
            color: Theme.text2
            font.family: Theme.fontMono
            font.pixelSize: 13
            lineHeight: 1.6
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    footer: [
        Btn {
            objectName: "report-cancel"
            visible: !reportModel.submitted
            variant: "ghost"
            text: "Cancel"
            onClicked: dialog.close()
        },
        Btn {
            id: submit
            objectName: "report-submit"
            visible: !reportModel.submitted
            variant: "primary"
            fill: Theme.red
            hoverFill: Theme.brighter(Theme.red, 1.1)
            text: "Submit report"
            busy: reportModel.submitting
            spinnerSize: 14
            enabled: reportModel.canSubmit
            onClicked: reportModel.submit()
        },
        Btn {
            id: closeButton
            objectName: "report-close"
            visible: reportModel.submitted
            variant: "primary"
            text: "Close"
            onClicked: dialog.close()
        }
    ]

    // The confirmation replaces the form: its button takes the focus.
    readonly property bool done: reportModel.submitted
    onDoneChanged: if (done) closeButton.forceActiveFocus()

    component ReasonChoice: RadioButton {
        id: choice
        objectName: "report-reason"
        width: parent ? parent.width : implicitWidth
        topPadding: 8
        bottomPadding: 8
        leftPadding: 12
        rightPadding: 12
        spacing: 10
        hoverEnabled: true
        Accessible.name: text
        indicator: Rectangle {
            x: choice.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: "transparent"
            border.width: 1.5
            border.color: choice.checked ? Theme.accent : Theme.text3
            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: Theme.accent
                visible: choice.checked
            }
        }
        contentItem: Text {
            leftPadding: 14 + choice.spacing
            text: choice.text
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            color: choice.checked ? Theme.accentBright : Theme.text1
            font.family: Theme.fontMono
            font.pixelSize: 13
            Behavior on color { ColorAnimation { duration: 120 } }
        }
        background: Rectangle {
            radius: Theme.rSm
            color: choice.checked ? Theme.accentDim : Theme.bgRaised
            border.width: 1
            border.color: choice.checked ? Theme.accent : Theme.borderMid
            Behavior on color { ColorAnimation { duration: 120 } }
            FocusRing { shown: choice.visualFocus; boxRadius: Theme.rSm }
        }
    }
}
