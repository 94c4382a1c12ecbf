#include "api/api.h"

namespace tavro::server {

void addDiscoveryRoutes(Router&, ApiDeps&) {}

} // namespace tavro::server
