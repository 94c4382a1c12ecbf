#pragma once
#include "runtime/config.h"

#include <string>
#include <vector>

namespace tavro::server {

// Fills an empty data folder with a large workspace for benchmarks.
int seedBench(const Config& config, const std::vector<std::string>& args);

} // namespace tavro::server
