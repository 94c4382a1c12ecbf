/*
 * Builds the server's router by registering each group of routes against the shared dependencies.
 * Rate limits are added last, and only when the settings enable them.
 */
#include "api/api.h"

#include "api/rate_limits.h"

namespace tavro::server {

Api::Api(ApiDeps deps)
    : deps_(std::move(deps))
    , router_(deps_.store) {
    addAuthRoutes(router_, deps_);
    addUserRoutes(router_, deps_);
    addCommunityRoutes(router_, deps_);
    addMemberRoutes(router_, deps_);
    addMessageRoutes(router_, deps_);
    addMiscRoutes(router_, deps_);
    addDmRoutes(router_, deps_);
    addInviteRoutes(router_, deps_);
    addDiscoveryRoutes(router_, deps_);
    addRoleRoutes(router_, deps_);
    addUploadRoutes(router_, deps_);
    addReportRoutes(router_, deps_);
    addLandingPages(router_, deps_);
    if (deps_.settings.rateLimits) addRateLimits(router_, deps_.hub);
}

} // namespace tavro::server
