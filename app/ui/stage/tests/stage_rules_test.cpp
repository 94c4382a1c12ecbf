// The voice stage's rules as tables: which screen shows, the join screen's
// words, the grid's class and layout, what a tile shows and says, and the
// control bar.
#include "ui/stage/stage_rules.h"
#include "ui/stage/video_picture.h"

#include <QTest>

using namespace tavro::ui;

namespace {
// Writes each rectangle as "x,y wxh", joined with " | ", so a whole layout compares as one string
// and a failing row shows every tile. Doubles print without decimals when they are whole, such as
// 180, so the expected strings depend on tiles standing on whole pixels. An empty list gives "",
// which the "nobody" row expects.
QString rects(const QList<QRectF>& list) {
    QStringList out;
    for (const QRectF& r : list)
        out << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out.join(u" | ");
}
} // namespace

// Each _data slot builds a table, and the slot of the same name without the suffix runs once per
// row, reading the columns with QFETCH.
class StageRulesTest : public QObject {
    Q_OBJECT
private slots:
    void screens_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("screen");
        // Loading comes first: the channel is not known either, and even a "connected" phase does
        // not matter.
        QTest::newRow("no channels, whatever the phase") << false << false << "connected"
                                                         << "loading";
        // An unknown channel wins over the phase, here idle.
        QTest::newRow("unknown channel") << true << false << "idle"
                                         << "unknown";
        QTest::newRow("idle") << true << true << "idle"
                              << "join";
        // An error goes back to the join screen, the same as idle.
        QTest::newRow("error") << true << true << "error"
                               << "join";
        QTest::newRow("connecting") << true << true << "connecting"
                                    << "connecting";
        QTest::newRow("connected") << true << true << "connected"
                                   << "connected";
    }
    void screens() {
        QFETCH(bool, loaded);
        QFETCH(bool, known);
        QFETCH(QString, phase);
        QFETCH(QString, screen);
        QCOMPARE(stageScreen(loaded, known, phase), screen);
    }

    // One user gives the singular "is" and two give the plural "are".
    void inVoiceWordsAgreeWithTheCount() {
        QCOMPARE(inVoiceWords(1), QStringLiteral("is in voice"));
        QCOMPARE(inVoiceWords(2), QStringLiteral("are in voice"));
    }

    // The index is the participant count: 0 and 1 are both g1, and 5 and 6 are both gn.
    void gridClasses() {
        const QStringList expected{"g1", "g1", "g2", "g3", "g4", "gn", "gn"};
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(gridClass(n), expected[n]);
    }

    void layouts_data() {
        QTest::addColumn<int>("participants");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("tiles");
        // The width is capped at 640 and centred: (1000 - 640) / 2 = 180 to the left, with the
        // full height of 600.
        QTest::newRow("g1 at most 640 wide, centred")
            << 1 << QSizeF(1000, 600) << false << 1 << "180,0 640x600";
        // At 400 the cap does not bite, so the tile takes the whole width.
        QTest::newRow("g1 narrower than 640")
            << 1 << QSizeF(400, 600) << true << 1 << "0,0 400x600";
        // 1010 = 500 + 10 + 500, so the second column starts at 510.
        QTest::newRow("g2 side by side")
            << 2 << QSizeF(1010, 600) << false << 2 << "0,0 500x600 | 510,0 500x600";
        // Narrow leaves g2 alone: 610 = 300 + 10 + 300.
        QTest::newRow("g2 keeps two columns when narrow")
            << 2 << QSizeF(610, 600) << true << 2 << "0,0 300x600 | 310,0 300x600";
        // Two rows: 610 = 300 + 10 + 300. The first tile spans both columns at the full 1010, and
        // the second row starts at y 310.
        QTest::newRow("g3: the first across, two below")
            << 3 << QSizeF(1010, 610) << false << 2
            << "0,0 1010x300 | 0,310 500x300 | 510,310 500x300";
        // One column of three rows: 620 = 3 × 200 + 2 × 10, so the rows start at 0, 210 and 420.
        QTest::newRow("g3 narrow: one column")
            << 3 << QSizeF(600, 620) << true << 1 << "0,0 600x200 | 0,210 600x200 | 0,420 600x200";
        // The same cells as g3's lower row, repeated in both rows.
        QTest::newRow("g4: two by two")
            << 4 << QSizeF(1010, 610) << false << 2
            << "0,0 500x300 | 510,0 500x300 | 0,310 500x300 | 510,310 500x300";
        // Four rows in one column: 430 = 4 × 100 + 3 × 10.
        QTest::newRow("g4 narrow: one column")
            << 4 << QSizeF(600, 430) << true << 1
            << "0,0 600x100 | 0,110 600x100 | 0,220 600x100 | 0,330 600x100";
        // (1090 + 10) / 270 = 4.07: four columns of 265, the fourth left empty.
        QTest::newRow("gn: as many columns of 260 as fit")
            << 5 << QSizeF(1090, 610) << false << 4
            << "0,0 265x300 | 275,0 265x300 | 550,0 265x300 | 825,0 265x300 | 0,310 265x300";
        // (200 + 10) / 270 is below one, yet one column remains; 540 = 5 × 100 + 4 × 10.
        QTest::newRow("gn narrow: unchanged, at least one column")
            << 5 << QSizeF(200, 540) << true << 1
            << "0,0 200x100 | 0,110 200x100 | 0,220 200x100 | 0,330 200x100 | 0,440 200x100";
        // No participants gives class g1, one column and no tiles, so the string is empty.
        QTest::newRow("nobody: no tiles") << 0 << QSizeF(800, 600) << false << 1 << "";
    }
    // The layout's own class must also agree with gridClass, so the two functions cannot drift
    // apart.
    void layouts() {
        QFETCH(int, participants);
        QFETCH(QSizeF, area);
        QFETCH(bool, narrow);
        QFETCH(int, columns);
        QFETCH(QString, tiles);
        const GridLayout grid = layoutGrid(participants, area, narrow);
        QCOMPARE(grid.gridClass, gridClass(participants));
        QCOMPARE(grid.columns, columns);
        QCOMPARE(rects(grid.tiles), tiles);
    }

    void tileContents_data() {
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<bool>("screenTrack");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("videoTrack");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("footer");
        // Sharing with a screen track outranks the camera, even when the camera and its track are
        // there.
        QTest::newRow("screen first") << true << true << true << true << "screen" << true;
        // The footer follows the sharing branch, so it stays hidden even though the camera shows.
        QTest::newRow("sharing without a track yet: the camera, no footer")
            << true << false << true << true << "camera" << false;
        QTest::newRow("camera") << false << false << true << true << "camera" << true;
        // Video without its track falls through to the avatar, and the footer stays hidden.
        QTest::newRow("camera without a track yet")
            << false << false << true << false << "avatar" << false;
        QTest::newRow("nothing") << false << false << false << false << "avatar" << false;
    }
    void tileContents() {
        QFETCH(bool, sharing);
        QFETCH(bool, screenTrack);
        QFETCH(bool, video);
        QFETCH(bool, videoTrack);
        QFETCH(QString, content);
        QFETCH(bool, footer);
        QCOMPARE(tileContent(sharing, screenTrack, video, videoTrack), content);
        QCOMPARE(tileFooter(sharing, screenTrack, video, videoTrack), footer);
    }

    // Each expected line is icon and text written together, then a space and the tone. The space
    // before the word therefore comes from the icon or the text themselves.
    void statusLines_data() {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("speaking");
        QTest::addColumn<QString>("line");
        QTest::newRow("connected") << false << false << "🎙️ Connected text3";
        QTest::newRow("speaking") << false << true << "🔊 Speaking green";
        QTest::newRow("muted") << true << false << "🔇 Muted red";
        // Heard through the shared screen's sound: muted, in green.
        QTest::newRow("muted and speaking") << true << true << "🔇 Muted green";
    }
    void statusLines() {
        QFETCH(bool, muted);
        QFETCH(bool, speaking);
        QFETCH(QString, line);
        const TileStatus status = tileStatus(muted, speaking);
        QCOMPARE(status.icon + status.text + " " + status.tone, line);
    }

    // Seven entries: mic, camera and sound, a divider, share, a divider, then leave.
    void controls_data() {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("cameraOn");
        QTest::addColumn<bool>("deafened");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<QStringList>("bar");
        // icon|tooltip|label|classes per control, dividers as "|".
        QTest::newRow("at rest") << false << false << false << false
                                 << QStringList{"🎙️|Mute|Mute|",
                                                "🚫|Camera on|Camera|off",
                                                "🔔|Deafen|Sound|",
                                                "|",
                                                "🖥️|Share screen|Share|",
                                                "|",
                                                "✕|Leave voice|Leave|leave-btn"};
        // Every flag is on. Mute turns into Unmute and is tinted off. The camera is no longer off,
        // though at rest it was. Sound shows Deafened, tinted off. Sharing takes the screen-on
        // tint.
        QTest::newRow("everything on") << true << true << true << true
                                       << QStringList{"🔇|Unmute|Unmute|off",
                                                      "📷|Camera off|Cam on|",
                                                      "🔕|Undeafen|Deafened|off",
                                                      "|",
                                                      "🖥️|Stop sharing|Sharing|screen-on",
                                                      "|",
                                                      "✕|Leave voice|Leave|leave-btn"};
    }
    // Each control is turned back into the table's form: icon|tip|label|class, with dividers as a
    // bare "|".
    void controls() {
        QFETCH(bool, muted);
        QFETCH(bool, cameraOn);
        QFETCH(bool, deafened);
        QFETCH(bool, sharing);
        QFETCH(QStringList, bar);
        QStringList out;
        for (const VoiceControl& c : voiceControls(muted, cameraOn, deafened, sharing)) {
            if (c.divider()) {
                out << QStringLiteral("|");
                continue;
            }
            // Only the first true flag, in the order off, screenOn, leave, names the class.
            const QString classes = c.off        ? QStringLiteral("off")
                                    : c.screenOn ? QStringLiteral("screen-on")
                                    : c.leave    ? QStringLiteral("leave-btn")
                                                 : QString();
            out << c.icon + "|" + c.tip + "|" + c.label + "|" + classes;
        }
        QCOMPARE(out, bar);
    }

    // A 4:3 screen in a 16:9 tile: whole, with bars at the sides; a 16:9
    // camera in a 4:3 tile: its middle, filling the tile.
    void picturesFitOrCrop() {
        // Fit: 400x300 scaled into 640x360 keeps 4:3, giving 480x360, and (640 - 480) / 2 = 80
        // centres it. The whole picture is the source.
        const QSizeF tile(640, 360), screen(400, 300);
        QCOMPARE(VideoPicture::targetRect(tile, screen, VideoPicture::Fit),
                 QRectF(80, 0, 480, 360));
        QCOMPARE(VideoPicture::sourceRect(tile, screen, VideoPicture::Fit), QRectF(0, 0, 400, 300));
        // Crop: the target is the whole 300x300 box. The source is the box's square shape scaled
        // into 320x180, which is 180x180, and (320 - 180) / 2 = 70 centres it.
        const QSizeF square(300, 300), camera(320, 180);
        QCOMPARE(VideoPicture::targetRect(square, camera, VideoPicture::Crop),
                 QRectF(0, 0, 300, 300));
        QCOMPARE(VideoPicture::sourceRect(square, camera, VideoPicture::Crop),
                 QRectF(70, 0, 180, 180));
        // A picture with no size gives an empty target, so nothing is drawn.
        QVERIFY(VideoPicture::targetRect(tile, QSizeF(), VideoPicture::Fit).isEmpty());
    }
};

// The rules and the picture rectangles need no window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(StageRulesTest)
#include "stage_rules_test.moc"
