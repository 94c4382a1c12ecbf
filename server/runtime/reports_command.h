#pragma once
#include "runtime/config.h"

namespace tavro::server {

// Prints every stored report for the server's operators, newest first.
int printReports(const Config& config);

} // namespace tavro::server
