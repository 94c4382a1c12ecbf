#include "api/api.h"

namespace tavro::server {

void addReportRoutes(Router&, ApiDeps&) {}

} // namespace tavro::server
