#include "api/api.h"

namespace tavro::server {

void addDmRoutes(Router&, ApiDeps&) {}

} // namespace tavro::server
