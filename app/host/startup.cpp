#include "host/startup.h"

#include "host/app_identity.h"
#include "host/commands/host_bridge.h"
#include "host/display_check.h"
#include "host/fonts.h"
#include "host/gl_probe.h"
#include "host/host_app.h"
#include "host/main_window.h"
#include "host/resource_scheme.h"
#include "host/resource_table.h"
#include "host/services/desktop_notifications.h"
#include "host/services/launch_at_login.h"
#include "host/services/link_opener.h"
#include "host/services/process_control.h"
#include "host/services/tray.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickWindow>
#include <cstdio>
#include <optional>

namespace tavro::host {
namespace {

constexpr std::string_view appIconPath = "/images/app-icon.png";

void report(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

QIcon iconFromTable(const ResourceTable& table) {
    const PackedResource* resource = table.find(appIconPath);
    auto bytes = resource ? ResourceTable::contents(*resource) : std::nullopt;
    QImage image;
    if (!bytes || !image.loadFromData(*bytes, "PNG")) return {};
    return QIcon(QPixmap::fromImage(image));
}

QString describe(const QList<QQmlError>& errors) {
    QStringList lines;
    for (const auto& e : errors)
        lines << e.toString();
    return lines.join(QStringLiteral("; "));
}

// A scene graph the user already asked Qt for, which auto leaves alone.
QString qtSceneGraphOverride() {
    for (const char* name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return QString::fromLatin1(name) + QLatin1Char('=') + value;
    }
    return {};
}

// Picks the scene graph before the first window exists and says which, once.
void chooseSceneGraphForWindows(const CommandLineResult& parsed) {
    QElapsedTimer timer;
    timer.start();
    const SceneGraphChoice choice =
        chooseSceneGraph(parsed.renderer, parsed.rendererSource, qtSceneGraphOverride(), probeGl);
    if (choice.backend == SceneGraphChoice::Backend::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else if (choice.backend == SceneGraphChoice::Backend::Gl)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Glyphs as the platform draws them, under both: the software scene
    // graph knows no other way, so the OpenGL one draws text the same.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    report(QStringLiteral("Tavro: renderer %1 (%2; chosen in %3 ms)")
               .arg(backendName(choice.backend), choice.reason,
                    QString::number(double(timer.nsecsElapsed()) / 1e6, 'f', 1)));
}

QString displayInUse() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

} // namespace

int runHost(int argc, char** argv, const HostOptions& options) {
    QGuiApplication::setApplicationName(QString::fromLatin1(identity::productName));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(identity::version));
    QGuiApplication::setOrganizationName(QString::fromLatin1(identity::maker));
    QGuiApplication::setOrganizationDomain(QString::fromLatin1(identity::makerDomain));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(identity::applicationId));
    // The command line is read before the display is opened, so --help and
    // --version work without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    auto parsed = parseCommandLine(
        arguments, ClientConfig::compiledIn(), qEnvironmentVariable("TAVRO_SERVER"),
        qEnvironmentVariable("TAVRO_MEDIA"), qEnvironmentVariable("TAVRO_RENDERER"));
    if (!parsed.config) {
        std::fputs(qPrintable(parsed.output), parsed.exitCode ? stderr : stdout);
        return parsed.exitCode;
    }

    // Without a display, say so instead of letting the platform plugin abort.
    if (auto missing =
            missingDisplay(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                           qEnvironmentVariable("WAYLAND_DISPLAY"))) {
        report(*missing);
        return 1;
    }
    std::optional<DisplayGuard> displayGuard(std::in_place, displayInUse());
    // A widget application: the tray menu is a widget.
    QApplication app(argc, argv);
    displayGuard.reset();
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(identity::productName));
    // Closing the window only hides it; "Quit Tavro" is the way out.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // 1. The host services, in this order.
    ServiceRegistry registry;
    HostApp::Services services;
    services.notifications = registry.add(std::make_unique<DesktopNotifications>());
    services.launchAtLogin = registry.add(std::make_unique<LaunchAtLogin>());
    services.linkOpener = registry.add(std::make_unique<LinkOpener>());
    services.processControl = registry.add(std::make_unique<ProcessControl>());
    // The shell's tray icons, which the start-up hook uses.
    services.tray = registry.add(std::make_unique<TrayService>());

    // 2.-3. Build the application and initialise every service.
    if (auto cause = registry.initializeAll()) {
        report(QStringLiteral("error while running Tavro: ") + *cause);
        return 1;
    }
    const ResourceTable& table = ResourceTable::compiledIn();
    if (!table.find(ResourceTable::entryDocument)) {
        report(
            QStringLiteral("error while running Tavro: the resource table has no entry document"));
        return 1;
    }
    registerFonts(table);
    QGuiApplication::setWindowIcon(iconFromTable(table));

    HostApp host(services);
    HostBridge bridge(host, QString::fromLatin1(MainWindowSpec::label),
                      QString::fromLatin1(resourceScheme));
    host.setBridge(&bridge);
    ResourceNetworkAccessManagerFactory networkFactory(table);
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&networkFactory);
    QObject::connect(&engine, &QQmlEngine::quit, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&engine, &QQmlEngine::exit, &app,
                     [](int status) { QCoreApplication::exit(status); });
    if (options.clientSetup) options.clientSetup(engine, *parsed.config, host);

    // 4. The main window; its document arrives from the table asynchronously.
    chooseSceneGraphForWindows(parsed);
    int failure = 0;
    QQuickView* window = createMainWindow(&engine);
    host.addWindow(QString::fromLatin1(MainWindowSpec::label), window);
    auto failSetup = [&](const QString& cause) {
        report(QStringLiteral("Failed to setup app: ") + cause);
        failure = 1;
        QCoreApplication::exit(1);
    };
    QObject::connect(window, &QQuickView::statusChanged, &app, [&](QQuickView::Status status) {
        if (status == QQuickView::Error) failSetup(describe(window->errors()));
    });
    if (window->status() == QQuickView::Error) {
        report(QStringLiteral("Failed to setup app: ") + describe(window->errors()));
        delete window;
        return 1;
    }

    // 5. The start-up hook.
    if (options.setupHook) {
        if (auto error = options.setupHook(host)) {
            report(QStringLiteral("Failed to setup app: error encountered during setup hook: ") +
                   *error);
            delete window;
            return 1;
        }
    }

    // 6. Run until an exit is requested.
    int status = QGuiApplication::exec();
    delete window;
    return failure ? failure : status;
}

} // namespace tavro::host
