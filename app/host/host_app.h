#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <map>

namespace tavro::host {

class DesktopNotifications;
class LaunchAtLogin;
class LinkOpener;
class ProcessControl;
class TrayService;
class HostBridge;

// The application handle the start-up hook and the host commands work with:
// windows by label, the host services, and the way out.
class HostApp : public QObject {
    Q_OBJECT
public:
    struct Services {
        DesktopNotifications* notifications = nullptr;
        LaunchAtLogin* launchAtLogin = nullptr;
        LinkOpener* linkOpener = nullptr;
        ProcessControl* processControl = nullptr;
        TrayService* tray = nullptr;
    };

    explicit HostApp(Services services, QObject* parent = nullptr)
        : QObject(parent)
        , services_(services) {}

    // The window with this label, or nullptr when there is none.
    QQuickWindow* window(const QString& label) const;
    void addWindow(const QString& label, QQuickWindow* window);

    const Services& services() const { return services_; }
    // Ends the event loop with this status (nothing without process control).
    void requestExit(int status);

    // The command bridge of the main window's page; null outside the desktop
    // host (a harness that builds the client without it).
    HostBridge* bridge() const { return bridge_; }
    void setBridge(HostBridge* bridge) { bridge_ = bridge; }

private:
    Services services_;
    std::map<QString, QPointer<QQuickWindow>> windows_;
    HostBridge* bridge_ = nullptr;
};

} // namespace tavro::host
