// Health check and media tokens.
#include "api/api.h"
#include "api/api_error.h"

#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;

void addMiscRoutes(Router& router, ApiDeps& deps) {
    auto health = [](RequestContext&) { return jsonResponse(200, json::object{{"status", "ok"}}); };
    router.add("GET", "/health", Access::Anonymous, health);
    router.add("GET", "/api/health", Access::Anonymous, health);

    router.add("GET", "/token", Access::Authenticated, [&deps](RequestContext&) -> HttpResponse {
        if (!deps.settings.mediaConfigured) throw ApiError(503, "No media server is configured");
        throw ApiError(503, "Media tokens are not available in this version");
    });
}

} // namespace tavro::server
