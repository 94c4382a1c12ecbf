// The pictures the theme paints in place of shader effects: where the shadow
// is dark and where it has faded, which corner takes which gradient colour,
// and that bad requests give no picture instead of a huge allocation.
#include "ui/theme/painted_images.h"

#include <QtTest>

using namespace tavro::ui;

class PaintedImagesTest : public QObject {
    Q_OBJECT

private slots:
    void shadowFadesFromTheBoxEdge() {
        // A 100×60 box, blur 20: the canvas grows by 30 on each side.
        const QImage image = paintShadow({100, 60}, 8, 20, 0, QColor(0, 0, 0, 128), 1);
        QCOMPARE(image.size(), QSize(160, 120));
        auto alphaAt = [&image](int x, int y) { return qAlpha(image.pixel(x, y)); };
        QVERIFY(qAbs(alphaAt(80, 60) - 128) <= 2);  // deep inside: the full colour
        QVERIFY(qAbs(alphaAt(30, 60) - 64) <= 3);   // on the box edge: half
        QVERIFY(alphaAt(1, 60) <= 2);               // the canvas edge: gone
        QVERIFY(alphaAt(1, 1) <= 1);                // a corner: gone
        QVERIFY(alphaAt(40, 60) > alphaAt(20, 60)); // darker towards the box
    }

    void spreadGrowsTheShadowAndScaleKeepsItSharp() {
        const QImage spread = paintShadow({40, 40}, 0, 4, 6, Qt::black, 1);
        QCOMPARE(spread.size(), QSize(40 + 2 * (6 + 6), 40 + 2 * (6 + 6)));
        QVERIFY(qAlpha(spread.pixel(8, 32)) > 200); // inside the spread, outside the box
        const QImage doubled = paintShadow({40, 40}, 0, 4, 6, Qt::black, 2);
        QCOMPARE(doubled.size(), spread.size() * 2);
    }

    void gradientRunsFromTopLeftToBottomRight() {
        const QImage image = paintGradientBox({38, 38}, 6, QColor("#7c5cbf"), QColor("#00d4ff"), 1);
        QCOMPARE(image.size(), QSize(38, 38));
        const QColor nearStart = image.pixelColor(8, 8);
        const QColor nearEnd = image.pixelColor(29, 29);
        QVERIFY(nearStart.red() > 90 && nearStart.blue() > 170);  // close to #7c5cbf
        QVERIFY(nearEnd.red() < 40 && nearEnd.green() > 170);      // close to #00d4ff
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);                    // rounded corner left clear
        QCOMPARE(image.pixelColor(19, 19).alpha(), 255);
    }

    void glowAndRing() {
        const QImage glow = paintGlow({100, 50}, QColor(124, 92, 191, 40), 0.7);
        QVERIFY(qAbs(qAlpha(glow.pixel(50, 25)) - 40) <= 2);
        QCOMPARE(qAlpha(glow.pixel(50 + 36, 25)), 0); // beyond 70 % of the radius
        const QImage ring = paintRing(20, 2, Qt::gray, Qt::red, 1);
        QCOMPARE(ring.pixelColor(10, 1).red(), 255);  // top: the accent quarter
        QCOMPARE(ring.pixelColor(10, 1).green(), 0);
        QVERIFY(ring.pixelColor(10, 18).green() > 100); // bottom: the base colour
        QCOMPARE(qAlpha(ring.pixel(10, 10)), 0);        // hollow
    }

    void badRequestsGiveNoPicture_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown kind") << "blob?w=10&h=10";
        QTest::newRow("no size") << "shadow?blur=4&color=ff000000";
        QTest::newRow("huge") << "gradient?w=100000&h=100000&from=ffffff&to=000000";
        QTest::newRow("bad colour") << "gradient?w=10&h=10&from=zzz&to=000000";
        QTest::newRow("negative") << "shadow?w=-5&h=10&blur=4&color=ff000000";
    }
    void badRequestsGiveNoPicture() {
        QFETCH(QString, id);
        PaintedImageProvider provider;
        QSize size(1, 1);
        QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
    }

    void providerScalesToTheRequestedSize() {
        PaintedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(
            "gradient?w=30&h=20&r=4&from=ff7c5cbf&to=ff00d4ff", &size, QSize(60, 40));
        QCOMPARE(image.size(), QSize(60, 40));
        QCOMPARE(size, QSize(60, 40));
    }
};

QTEST_GUILESS_MAIN(PaintedImagesTest)
#include "painted_images_test.moc"
