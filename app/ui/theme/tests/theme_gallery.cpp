// ui_theme_gallery OUT.png [WIDTH HEIGHT [SCENE [PALETTE]]]: draws one scene of
// Gallery.qml ("components", "signin" or "modal") and saves the picture. Run it under
// scripts/test-session to get shader effects (shadows, glows, gradients).
#include "theme_test_setup.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: ui_theme_gallery OUT.png [WIDTH HEIGHT [SCENE [PALETTE]]]\n");
        return 2;
    }
    const int width = args.size() > 3 ? args[2].toInt() : 1280;
    const int height = args.size() > 3 ? args[3].toInt() : 800;

    tavro::ui::test::registerInterfaceFonts();
    QQuickView view;
    tavro::ui::test::serveInterfaceResources(view.engine());
    view.setInitialProperties({
        {QStringLiteral("scene"), args.size() > 4 ? args[4] : QStringLiteral("components")},
        {QStringLiteral("themePalette"), args.size() > 5 ? args[5] : QString()}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    int status = 1;
    // The theme arrives over the resource scheme, so the view loads
    // asynchronously; the picture is taken once the fade and slide
    // animations have finished.
    QObject::connect(&view, &QQuickView::statusChanged, &app, [&](QQuickView::Status s) {
        if (s == QQuickView::Error) {
            for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
            app.exit(1);
        } else if (s == QQuickView::Ready) {
            view.show();
            // GALLERY_HOVER="x,y" puts the pointer there, to see hover looks.
            const auto hover = qEnvironmentVariable("GALLERY_HOVER").split(QLatin1Char(','));
            if (hover.size() == 2) {
                const QPointF at(hover[0].toDouble(), hover[1].toDouble());
                QTimer::singleShot(100, &app, [&view, at] {
                    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton,
                                     Qt::NoButton, Qt::NoModifier);
                    QGuiApplication::sendEvent(&view, &move);
                });
            }
            QTimer::singleShot(800, &app, [&] {
                status = view.grabWindow().save(args[1]) ? 0 : 1;
                app.quit();
            });
        }
    });
    view.setSource(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
    if (app.exec() != 0) return 1;
    return status;
}
