#pragma once
#include "api/http_types.h"
#include "api/request_context.h"

#include <string>

namespace tavro::server {

// The browser page an invite link opens: the community, its member count and
// a link that hands the invite to the desktop client; a 404 page for an
// unknown code.
HttpResponse invitePage(ApiDeps& deps, const std::string& code);

} // namespace tavro::server
