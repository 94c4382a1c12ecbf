import QtQuick
import Tavro
import "../theme"

// class `voice-grid-wrapper` holding the `voice-grid`: one tile per
// participant, in the session's order, placed by the grid class (`g1` …
// `gn`, see VoiceStageModel.grid). Without participants, "Connecting…".
Item {
    id: wrapper
    objectName: "voice-grid-wrapper"
    required property VoiceStageModel stage
    required property ParticipantListModel participants
    clip: true

    StagePlaceholder {
        objectName: "voice-grid-empty"
        visible: wrapper.participants.count === 0
        icon: "🎙️"
        text: "Connecting…"
        textSize: 15
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.margins: 16
        visible: wrapper.participants.count > 0

        readonly property var layout: wrapper.stage.grid(wrapper.participants.count, width, height,
                                                          Theme.narrow)
        Item {
            id: grid
            objectName: "voice-grid"
            readonly property string gridClass: area.layout.gridClass
            readonly property int columns: area.layout.columns
            x: area.layout.bounds.x
            y: area.layout.bounds.y
            width: area.layout.bounds.width
            height: area.layout.bounds.height
            Accessible.role: Accessible.List
            Accessible.name: "Participants"

            Repeater {
                id: tiles
                model: wrapper.participants
                delegate: ParticipantTile {
                    required property int index
                    readonly property rect cell: area.layout.tiles[index] || Qt.rect(0, 0, 0, 0)
                    stage: wrapper.stage
                    x: cell.x - grid.x
                    y: cell.y - grid.y
                    width: cell.width
                    height: cell.height
                }
            }
        }
    }
}
