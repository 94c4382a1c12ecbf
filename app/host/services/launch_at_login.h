#pragma once

#include "host/services/host_service.h"

namespace tavro::host {

// Starts the program when the user logs in. Linux: an XDG autostart entry
// named after the product that runs this executable without extra arguments.
class LaunchAtLogin : public HostService {
public:
    QString name() const override { return QStringLiteral("autostart"); }
    std::optional<QString> initialize() override;

    std::optional<QString> enable();
    std::optional<QString> disable();
    bool isEnabled() const;

private:
    QString entryPath() const;
};

} // namespace tavro::host
