import QtQuick
import QtQuick.Controls.Basic
import "../theme"

// class `messages-list`: a conversation's messages (a conversation model of
// the store) in a list that makes rows only for what is on screen. It opens
// at the end, follows the end smoothly when messages come or go, keeps its
// place when an older page comes in at the top, and asks for one
// (olderWanted) when scrolled near the top.
ListView {
    id: list
    objectName: "messages-list"
    property bool hasOlder: false
    property bool loadingOlder: false
    signal olderWanted()

    topMargin: 16
    bottomMargin: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    cacheBuffer: 400
    ScrollBar.vertical: ThinScrollBar {}
    Accessible.role: Accessible.List
    Accessible.name: "Messages"

    header: Item {
        width: list.width
        height: list.loadingOlder ? 44 : 0
        Spinner {
            objectName: "messages-older-spinner"
            visible: list.loadingOlder
            anchors.centerIn: parent
        }
    }

    // The end with the bottom margin in view; laying out the last rows first
    // makes the height of what is above them known.
    function toEnd() {
        positionViewAtEnd();
        contentY = Math.max(originY - topMargin, originY + contentHeight + bottomMargin - height);
    }
    function jumpToEnd() {
        endScroll.stop();
        toEnd();
    }
    function followEnd() {
        const from = contentY;
        toEnd();
        const to = contentY;
        if (Math.abs(to - from) < 1) return;
        contentY = from;
        endScroll.from = from;
        endScroll.to = to;
        endScroll.restart();
    }
    NumberAnimation {
        id: endScroll
        target: list
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
        onFinished: list.toEnd() // rows made on the way may differ from the guess
    }

    // A new conversation opens at its end; messages added at the end or
    // taken away move the view to the end; an older page added at the top
    // leaves it where it is.
    Connections {
        target: list.model
        ignoreUnknownSignals: true
        function onModelReset() { Qt.callLater(list.jumpToEnd); }
        function onRowsInserted(parent, first, last) {
            if (first > 0 || last + 1 === list.model.rowCount()) Qt.callLater(list.followEnd);
        }
        function onRowsRemoved() { Qt.callLater(list.followEnd); }
    }
    onContentYChanged: {
        if (hasOlder && !loadingOlder && count > 0 && contentY - originY < 300 && !endScroll.running)
            Qt.callLater(list.olderWanted); // not from inside the layout that moved the view
    }
}
