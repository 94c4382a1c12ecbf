#pragma once

#include "host/services/host_service.h"

#include <QObject>
#include <memory>

namespace tavro::host {

// Desktop notifications, shown silently with the desktop's short duration and
// attributed to the application identifier. Linux: the
// org.freedesktop.Notifications service on the session bus; Windows: a toast.
class DesktopNotifications : public QObject, public HostService {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
    ~DesktopNotifications() override;

    QString name() const override { return QStringLiteral("notification"); }
    std::optional<QString> initialize() override;

    // What the page is told when it asks for permission: the desktop itself
    // decides what it shows, so the program never asks the user.
    QString permissionState() const { return QStringLiteral("granted"); }
    // Hands one notification to the desktop and returns at once. A failure
    // is written to the log ("Native notification failed: ...") and otherwise
    // lost. Clicking the notification emits activated with the tag.
    void notify(const QString& title, const QString& body, const QString& tag = {});

signals:
    void activated(const QString& tag);

private:
    struct Platform;
    std::unique_ptr<Platform> platform_;
};

} // namespace tavro::host
