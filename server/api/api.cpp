#include "api/api.h"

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
    addLandingPages(router_, deps_);
}

} // namespace tavro::server
