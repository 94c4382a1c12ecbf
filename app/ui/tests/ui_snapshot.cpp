// ui_snapshot SCENE.qml OUT.png [WIDTH HEIGHT] [NAME=VALUE ...] [--hover X,Y]
//             [--call FUNCTION]
// Loads a scene (a QML file of a view family's tests/ folder) against the
// test harness's client, sets the scene's properties from NAME=VALUE, calls
// its start() (and FUNCTION, once started), lets it settle (while the scene's
// `busy` property, if it has one, is true), optionally puts
// the pointer somewhere, and saves the window. Voice sessions run on the
// fake media library, driven from the scene through the module "VoiceTest"
// (FakeMedia, Kit). Run it under scripts/test-session so shadows and
// gradients draw. Not a test.
#include "client_harness.h"
#include "fake_media.h"
#include "theme_test_setup.h"
#include "ui/picture_provider.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString hover, call;
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--hover"))
            hover = args.takeAt(i + 1), args.removeAt(i--);
        else if (args[i] == QLatin1String("--call"))
            call = args.takeAt(i + 1), args.removeAt(i--);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: ui_snapshot SCENE.qml OUT.png [WIDTH HEIGHT] [NAME=VALUE ...] "
                             "[--hover X,Y] [--call FUNCTION]\n");
        return 2;
    }
    int width = 1280, height = 800;
    qsizetype next = 2;
    if (args.size() > 3 && args[2].toInt() > 0 && args[3].toInt() > 0) {
        width = args[2].toInt();
        height = args[3].toInt();
        next = 4;
    }
    QVariantMap properties;
    for (; next < args.size(); ++next) {
        const qsizetype eq = args[next].indexOf(u'=');
        if (eq > 0) properties.insert(args[next].left(eq), args[next].mid(eq + 1));
    }

    tavro::ui::test::registerInterfaceFonts();
    tavro::ui::test::ClientHarness harness;
    tavro::ui::test::registerHarness(harness);
    tavro::voice::testing::VoiceTestKit voice(harness.session, harness.workspace);
    tavro::voice::testing::registerVoiceTestQml(voice);

    // Glyphs as the program draws them (native, under both scene graphs).
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    QQuickView view;
    tavro::ui::test::serveInterfaceResources(view.engine());
    tavro::ui::installPictureProvider(*view.engine(), harness.server.origin());
    view.setInitialProperties(properties);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    view.setSource(QUrl::fromLocalFile(QFileInfo(args[0]).absoluteFilePath()));
    // The scene's imports come from the resource scheme, which loads asynchronously.
    QTest::qWaitFor([&] { return view.status() != QQuickView::Loading; }, 10000);
    if (view.status() != QQuickView::Ready) {
        for (const auto& e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view.show();
    QMetaObject::invokeMethod(view.rootObject(), "start");
    QTest::qWait(1500); // answers from the scripted service arrive within this wait
    if (!call.isEmpty()) {
        QMetaObject::invokeMethod(view.rootObject(), call.toLatin1().constData());
        QTest::qWait(500);
        // A scene that is still getting there says so with a `busy` property.
        QTest::qWaitFor([&] { return !view.rootObject()->property("busy").toBool(); }, 10000);
        QTest::qWait(200);
    }
    if (!hover.isEmpty()) {
        const QStringList xy = hover.split(u',');
        QTest::mouseMove(&view, QPoint(xy.value(0).toInt(), xy.value(1).toInt()));
        QTest::qWait(500);
    }
    return view.grabWindow().save(args[1]) ? 0 : 1;
}
