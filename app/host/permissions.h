#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace tavro::host {

// What interface code may ask of the host's services. Applies to the main
// window and only to content served from the resource table. The host's own
// commands are not listed: the main window may always call them.
struct PermissionGrant {
    std::string_view service;
    // Allowed operations; "*" allows every operation of the service.
    std::span<const std::string_view> operations;
};

std::span<const PermissionGrant> permissionList();

// True when the window with this label, showing content from this origin, may
// call the operation.
bool isAllowed(QStringView windowLabel, QStringView origin, std::string_view service,
               std::string_view operation);

} // namespace tavro::host
