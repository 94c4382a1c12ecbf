#pragma once
#include "runtime/config.h"

namespace tavro::server {

// Runs the server until SIGINT or SIGTERM; answers the process exit code.
int serve(const Config& config);

} // namespace tavro::server
