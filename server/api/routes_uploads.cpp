#include "api/api.h"

namespace tavro::server {

void addUploadRoutes(Router&, ApiDeps&) {}

} // namespace tavro::server
