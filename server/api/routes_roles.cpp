#include "api/api.h"

namespace tavro::server {

void addRoleRoutes(Router&, ApiDeps&) {}

} // namespace tavro::server
