#pragma once
#include "api/router.h"
#include "gateway/hub.h"

namespace tavro::server {

// The abuse limits of sign-in, registration, verification mail, message
// sending and gateway identification, all in one table (rate_limits.cpp).
void addRateLimits(Router& router, Hub& hub);

} // namespace tavro::server
