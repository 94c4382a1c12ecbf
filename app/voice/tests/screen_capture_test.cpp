// Sharing the screen on the test session's X server: the pictures have the
// screen's size and show what is on it.
#include "voice/livekit/screen_capture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace tavro::voice::livekit;

namespace {
class RedWindow : public QRasterWindow {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red); }
};
} // namespace

class ScreenCaptureTest : public QObject {
    Q_OBJECT
private slots:
    // The window is shown and exposed before capture starts, so the screen already holds red
    // pixels at its place when the first picture is taken.
    void picturesShowTheWholeScreen() {
        RedWindow window;
        window.setGeometry(100, 100, 200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ScreenCapture capture(60);
        const auto started = capture.start();
        QVERIFY2(started.ok, qPrintable(started.error));
        // The capture reports its size as soon as start succeeds, before any picture arrives, and
        // that size is the primary screen's.
        QCOMPARE(capture.size(), QGuiApplication::primaryScreen()->size());
        QSignalSpy pictures(&capture, &ScreenCapture::picture);
        // Waits up to 5000 ms for at least two pictures; the checks read only the latest one.
        QTRY_VERIFY_WITH_TIMEOUT(pictures.count() >= 2, 5000);
        // Each picture signal carries two arguments: the video frame first, then an RGBA copy as a
        // QImage.
        const auto frame = pictures.last().at(0).value<QVideoFrame>();
        const auto rgba = pictures.last().at(1).value<QImage>();
        QCOMPARE(frame.size(), capture.size());
        QCOMPARE(rgba.format(), QImage::Format_RGBA8888);
        // The window's centre in screen coordinates is read directly as a pixel of the image. For
        // geometry (100, 100, 200, 150) QRect::center gives (199, 174).
        const QPoint middle = window.geometry().center();
        QCOMPARE(rgba.pixelColor(middle), QColor(Qt::red));
    }
};

QTEST_MAIN(ScreenCaptureTest)
#include "screen_capture_test.moc"
