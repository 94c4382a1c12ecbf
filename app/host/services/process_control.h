/*
 * A host service named "process" whose initialisation never fails; both actions go through the Qt
 * core application.
 */
#pragma once

#include "host/services/host_service.h"

namespace tavro::host {

// Ends or restarts the process.
class ProcessControl : public HostService {
public:
    QString name() const override { return QStringLiteral("process"); }
    std::optional<QString> initialize() override { return std::nullopt; }

    void exit(int status);
    std::optional<QString> restart();
};

} // namespace tavro::host
