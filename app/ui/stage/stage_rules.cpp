/*
 * Computes what the voice stage shows from plain inputs: which screen, the words beside a user
 * count, the tile grid's class and geometry, and each tile's content, footer and status. It also
 * builds the control bar's buttons. Each function maps its arguments, plus the three layout
 * constants, to strings or small structs and keeps no state, so the stage can call it again
 * whenever its inputs change.
 */
#include "ui/stage/stage_rules.h"

#include <algorithm>
#include <cmath>

namespace tavro::ui {

namespace {
// Pixels between neighbouring tiles, both across and down.
constexpr qreal gap = 10;
// A lone tile's grid never grows wider than this and is centred in the area.
constexpr qreal g1MaxWidth = 640;
// The narrowest column the many-participant grid accepts; it fits as many columns of at least this
// width as the area allows.
constexpr qreal gnMinColumn = 260;
} // namespace

// Checks run in order: until channels load nothing else matters, then an unknown channel wins. Any
// phase other than connecting or connected, empty included, offers joining.
QString stageScreen(bool channelsLoaded, bool channelKnown, const QString& phase) {
    if (!channelsLoaded) return QStringLiteral("loading");
    if (!channelKnown) return QStringLiteral("unknown");
    if (phase == u"connecting") return QStringLiteral("connecting");
    if (phase == u"connected") return QStringLiteral("connected");
    return QStringLiteral("join");
}

QString inVoiceWords(int users) {
    return users == 1 ? QStringLiteral("is in voice") : QStringLiteral("are in voice");
}

QString gridClass(int participants) {
    // Zero or negative counts share the single-tile class; 2 to 4 give g2 to g4, and five or more
    // give gn.
    if (participants <= 1) return QStringLiteral("g1");
    if (participants <= 4) return QStringLiteral("g%1").arg(participants);
    return QStringLiteral("gn");
}

GridLayout layoutGrid(int participants, QSizeF area, bool narrow) {
    GridLayout grid;
    // Negative counts are clamped to zero; zero participants still get g1 and one column, but no
    // rows and no tiles.
    const int n = std::max(participants, 0);
    grid.gridClass = gridClass(n);
    const qreal width = std::max<qreal>(area.width(), 0);
    const qreal height = std::max<qreal>(area.height(), 0);

    bool firstSpans = false;
    if (grid.gridClass == u"g1") {
        grid.columns = 1;
    } else if (grid.gridClass == u"gn") {
        // Width 800 gives floor(810 / 270) = 3 columns; width 200 gives 0, raised to 1.
        grid.columns = std::max(1, int(std::floor((width + gap) / (gnMinColumn + gap))));
    } else if (narrow && grid.gridClass != u"g2") {
        grid.columns = 1;
    } else {
        grid.columns = 2;
        // With three tiles the first spans both columns, so together they fill a 2 by 2 grid.
        firstSpans = grid.gridClass == u"g3";
    }

    const qreal gridWidth = grid.gridClass == u"g1" ? std::min(width, g1MaxWidth) : width;
    // A 1000-wide area gives a g1 grid 640 wide starting at x = round(360 / 2) = 180.
    grid.bounds = QRectF(std::round((width - gridWidth) / 2), 0, gridWidth, height);

    // Cells in reading order; the spanning first tile takes a whole row.
    const int cells = n + (firstSpans ? 1 : 0);
    // Ceiling division: g3's 4 cells in 2 columns make 2 rows, and g4 stacked on a narrow area
    // makes 4.
    grid.rows = (cells + grid.columns - 1) / grid.columns;
    if (grid.rows == 0) return grid;
    // Sizes are clamped at zero when the gaps alone exceed the area; width 800 over 3 columns
    // gives (800 - 20) / 3 = 260.
    const qreal columnWidth =
        std::max<qreal>((gridWidth - gap * (grid.columns - 1)) / grid.columns, 0);
    const qreal rowHeight = std::max<qreal>((height - gap * (grid.rows - 1)) / grid.rows, 0);
    // On whole pixels, so that edges and text come out sharp and alike under
    // both scene graphs.
    auto cell = [&](int row, int column, int span) {
        const qreal left = grid.bounds.x() + column * (columnWidth + gap);
        const qreal top = row * (rowHeight + gap);
        // For a tile spanning every column, left + columns * width + (columns - 1) * gap lands on
        // the grid's right edge.
        const qreal right = left + span * columnWidth + (span - 1) * gap;
        return QRectF(QPointF(std::round(left), std::round(top)),
                      QPointF(std::round(right), std::round(top + rowHeight)));
    };
    for (int i = 0; i < n; ++i) {
        if (firstSpans && i == 0) {
            grid.tiles.append(cell(0, 0, grid.columns));
            continue;
        }
        // Tiles after a spanning first one shift by one cell: in g3, tile 1 goes to row 1 column 0
        // and tile 2 to row 1 column 1.
        const int at = firstSpans ? i + 1 : i;
        grid.tiles.append(cell(at / grid.columns, at % grid.columns, 1));
    }
    return grid;
}

QString tileContent(bool isSharing, bool hasScreenTrack, bool hasVideo, bool hasVideoTrack) {
    // A shared screen outranks the camera, and each needs its track present as well as its flag.
    if (isSharing && hasScreenTrack) return QStringLiteral("screen");
    if (hasVideo && hasVideoTrack) return QStringLiteral("camera");
    return QStringLiteral("avatar");
}

bool tileFooter(bool isSharing, bool hasScreenTrack, bool hasVideo, bool hasVideoTrack) {
    // While sharing, only the screen track decides; the camera flags are not consulted.
    return isSharing ? hasScreenTrack : hasVideo && hasVideoTrack;
}

TileStatus tileStatus(bool isMuted, bool isSpeaking) {
    TileStatus status;
    // Muted wins over speaking for icon and text, but the tone checks speaking first, so a muted
    // speaker gets the muted icon in green.
    if (isMuted) {
        status.icon = QStringLiteral("🔇");
        status.text = QStringLiteral(" Muted");
    } else if (isSpeaking) {
        status.icon = QStringLiteral("🔊");
        status.text = QStringLiteral(" Speaking");
    } else {
        status.icon = QStringLiteral("🎙️");
        status.text = QStringLiteral(" Connected");
    }
    status.tone = isSpeaking ? QStringLiteral("green")
                  : isMuted  ? QStringLiteral("red")
                             : QStringLiteral("text3");
    return status;
}

QList<VoiceControl> voiceControls(bool muted, bool cameraOn, bool deafened, bool sharing) {
    auto control = [](const char* key, QString icon, QString tip, QString label) {
        VoiceControl c;
        c.key = QString::fromLatin1(key);
        c.icon = std::move(icon);
        c.tip = std::move(tip);
        c.label = std::move(label);
        return c;
    };
    auto divider = [](const char* key) {
        VoiceControl c;
        c.key = QString::fromLatin1(key);
        return c;
    };

    // Tip and label both name the action a press would take.
    VoiceControl mic = control("mic", muted ? QStringLiteral("🔇") : QStringLiteral("🎙️"),
                               muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"),
                               muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    mic.off = muted;
    VoiceControl camera =
        control("camera", cameraOn ? QStringLiteral("📷") : QStringLiteral("🚫"),
                cameraOn ? QStringLiteral("Camera off") : QStringLiteral("Camera on"),
                cameraOn ? QStringLiteral("Cam on") : QStringLiteral("Camera"));
    camera.off = !cameraOn;
    VoiceControl sound = control("sound", deafened ? QStringLiteral("🔕") : QStringLiteral("🔔"),
                                 deafened ? QStringLiteral("Undeafen") : QStringLiteral("Deafen"),
                                 deafened ? QStringLiteral("Deafened") : QStringLiteral("Sound"));
    sound.off = deafened;
    VoiceControl screen =
        control("screen", QStringLiteral("🖥️"),
                sharing ? QStringLiteral("Stop sharing") : QStringLiteral("Share screen"),
                sharing ? QStringLiteral("Sharing") : QStringLiteral("Share"));
    screen.screenOn = sharing;
    VoiceControl leave = control("leave", QStringLiteral("✕"), QStringLiteral("Leave voice"),
                                 QStringLiteral("Leave"));
    leave.leave = true;
    // Seven entries in bar order; the two dividers carry only a key, and the leave button is
    // marked by its leave flag.
    return {mic, camera, sound, divider("divider-1"), screen, divider("divider-2"), leave};
}

} // namespace tavro::ui
