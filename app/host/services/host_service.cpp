/*
 * Starts the registered services in order and stops at the first failure, prefixing its cause with
 * the service name.
 */
#include "host/services/host_service.h"

namespace tavro::host {

std::optional<QString> ServiceRegistry::initializeAll() {
    const QString forcedFailure = qEnvironmentVariable("TAVRO_TEST_FAIL_SERVICE");
    for (const auto& service : services_) {
        // The forced failure is checked before initialize, so that service and all later ones
        // never start.
        if (!forcedFailure.isEmpty() && service->name() == forcedFailure)
            return service->name() + QStringLiteral(": failure requested by TAVRO_TEST_FAIL_SERVICE");
        if (auto cause = service->initialize()) return service->name() + QStringLiteral(": ") + *cause;
    }
    return std::nullopt;
}

} // namespace tavro::host
