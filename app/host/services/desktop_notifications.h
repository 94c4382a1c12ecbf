#pragma once

#include "host/services/host_service.h"

namespace tavro::host {

// Desktop notifications, attributed to the application identifier.
class DesktopNotifications : public HostService {
public:
    QString name() const override { return QStringLiteral("notification"); }
    std::optional<QString> initialize() override;

    bool isPermissionGranted() const { return true; }
    // Shows one notification; returns the cause when the desktop refused it.
    std::optional<QString> notify(const QString& title, const QString& body);
};

} // namespace tavro::host
