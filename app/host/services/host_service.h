#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tavro::host {

// A desktop facility the host offers the interface (notifications, launch at
// login, link opening, process control). Each platform has its own source.
class HostService {
public:
    virtual ~HostService() = default;
    // The name the permission list and failure reports use.
    virtual QString name() const = 0;
    // Prepares the service; returns the cause when it cannot work at all.
    virtual std::optional<QString> initialize() = 0;
};

// The services in the order they were registered.
class ServiceRegistry {
public:
    template <typename T> T* add(std::unique_ptr<T> service) {
        T* raw = service.get();
        services_.push_back(std::move(service));
        return raw;
    }
    // Initialises every service in order; the first failure is returned as
    // "<service>: <cause>". TAVRO_TEST_FAIL_SERVICE=<name> makes that service
    // fail, so tests can see a failed start.
    std::optional<QString> initializeAll();
    const std::vector<std::unique_ptr<HostService>>& services() const { return services_; }

private:
    std::vector<std::unique_ptr<HostService>> services_;
};

} // namespace tavro::host
