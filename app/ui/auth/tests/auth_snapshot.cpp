// auth_snapshot OUT.png [SCENE [WIDTH HEIGHT]]: draws one scene of
// Snapshot.qml (signin, register, panel, verified, verify-success,
// verify-error) and saves the picture. Run it under scripts/test-session so
// shadows, glows and gradients draw. Not a test.
#include "client_harness.h"
#include "theme_test_setup.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: auth_snapshot OUT.png [SCENE [WIDTH HEIGHT]]\n");
        return 2;
    }
    tavro::ui::test::registerInterfaceFonts();
    tavro::ui::test::ClientHarness harness;
    tavro::ui::test::registerHarness(harness);

    QQuickView view;
    tavro::ui::test::serveInterfaceResources(view.engine());
    view.setInitialProperties({{QStringLiteral("name"), args.value(2, QStringLiteral("signin"))}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(args.size() > 4 ? args[3].toInt() : 1280, args.size() > 4 ? args[4].toInt() : 800);
    int status = 1;
    QObject::connect(&view, &QQuickView::statusChanged, &app, [&](QQuickView::Status s) {
        if (s == QQuickView::Error) {
            for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
            app.exit(1);
        } else if (s == QQuickView::Ready) {
            view.show();
            // Answers from the scripted service arrive within this wait.
            QTimer::singleShot(3000, &app, [&] {
                status = view.grabWindow().save(args[1]) ? 0 : 1;
                app.quit();
            });
        }
    });
    view.setSource(QUrl::fromLocalFile(QStringLiteral(SNAPSHOT_QML)));
    if (app.exec() != 0) return 1;
    return status;
}
