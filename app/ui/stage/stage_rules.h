#pragma once

#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tavro::ui {

// Which screen the voice stage shows, first match: "loading" while no
// channel is loaded at all, "unknown" for a channel the store does not
// know, then by the session's phase: "join" (idle or error), "connecting",
// "connected".
QString stageScreen(bool channelsLoaded, bool channelKnown, const QString& phase);

// The words after the voice users on the join screen: "is in voice" for one
// user, "are in voice" otherwise.
QString inVoiceWords(int users);

// The grid class for that many participants: g1 (none or one), g2, g3, g4,
// gn (five or more).
QString gridClass(int participants);

// Where the grid and its tiles stand in the grid area (the wrapper's inside,
// without its padding), 10 pixels apart:
//   g1  one column, the grid at most 640 wide, centred;
//   g2  two equal columns;
//   g3  two equal columns, the first tile across both, two tiles under it;
//   g4  two equal columns and two equal rows;
//   gn  as many columns as fit at 260 or more each, sharing the width
//       equally (columns without a tile keep their share).
// On narrow windows g1, g3 and g4 stand in one column; g2 and gn do not
// change. Rows share the height equally. Tiles stand on whole pixels.
struct GridLayout {
    QString gridClass;
    int columns = 1;
    int rows = 0;
    QRectF bounds;       // the grid
    QList<QRectF> tiles; // one per participant, in the area's coordinates
};
GridLayout layoutGrid(int participants, QSizeF area, bool narrow);

// What a participant's tile shows: the shared screen ("screen") when sharing
// with a screen track, else the camera ("camera") when it has video and a
// camera track, else the avatar block ("avatar").
QString tileContent(bool isSharing, bool hasScreenTrack, bool hasVideo, bool hasVideoTrack);
// Whether the name footer shows: while sharing, when the screen track is
// there; otherwise when the camera and its track are. (A sharing participant
// whose screen track has not come shows the camera without it.)
bool tileFooter(bool isSharing, bool hasScreenTrack, bool hasVideo, bool hasVideoTrack);

// The avatar block's status line.
struct TileStatus {
    QString icon;
    QString text;
    // "green" while speaking (also when muted), else "red" while muted,
    // else "text3".
    QString tone;
};
TileStatus tileStatus(bool isMuted, bool isSpeaking);

// One control of the stage's control bar, or a divider between them.
struct VoiceControl {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString tip MEMBER tip CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool off MEMBER off CONSTANT)
    Q_PROPERTY(bool screenOn MEMBER screenOn CONSTANT)
    Q_PROPERTY(bool leave MEMBER leave CONSTANT)
public:
    // "mic", "camera", "sound", "screen", "leave", or "divider-1", "divider-2".
    QString key;
    QString icon;          // what the button shows; "" for a divider
    QString tip;           // its tooltip, also its accessible name
    QString label;         // the line under it
    bool off = false;      // tinted red: muted, camera off, deafened
    bool screenOn = false; // tinted cyan: sharing
    bool leave = false;    // the red leave button

    bool divider() const { return icon.isEmpty(); }
    friend bool operator==(const VoiceControl&, const VoiceControl&) = default;
};
QList<VoiceControl> voiceControls(bool muted, bool cameraOn, bool deafened, bool sharing);

} // namespace tavro::ui

Q_DECLARE_METATYPE(tavro::ui::VoiceControl)
