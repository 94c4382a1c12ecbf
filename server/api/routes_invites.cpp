#include "api/api.h"

namespace tavro::server {

void addInviteRoutes(Router&, ApiDeps&) {}

} // namespace tavro::server
