/*
 * Starts a Qt Quick application from the bundled Main.qml, and exits with status 1 if the root
 * object cannot be created.
 */
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [](QObject* object, const QUrl&) { if (!object) QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/TavroBenchFloor/Main.qml")));
    return QGuiApplication::exec();
}
