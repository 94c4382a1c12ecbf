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

    // Set while the next change of count must not move the view, or must
    // jump to the end at once (a new conversation).
    property bool keepPlace: false
    property bool jumpOnCount: false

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

    Connections {
        target: list.model
        ignoreUnknownSignals: true
        function onModelReset() {
            list.jumpOnCount = true;
            Qt.callLater(list.jumpToEnd); // also when the count stays the same
        }
        function onPrepending(count) { list.keepPlace = true; }
    }
    onCountChanged: {
        if (jumpOnCount) {
            // Before the first frame of the new rows: they open at the end.
            jumpOnCount = false;
            jumpToEnd();
            return;
        }
        if (keepPlace) {
            keepPlace = false;
            return;
        }
        Qt.callLater(followEnd);
    }
    onContentYChanged: {
        if (hasOlder && !loadingOlder && count > 0 && contentY - originY < 300 && !endScroll.running)
            Qt.callLater(list.olderWanted); // not from inside the layout that moved the view
    }
}
