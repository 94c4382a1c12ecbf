#pragma once
#include <cstdint>
#include <string>

namespace tavro::server {

// Milliseconds since the Unix epoch, wall clock.
std::int64_t nowMillis();

// The wire form of an instant: ISO 8601 UTC with milliseconds,
// e.g. "2026-12-15T06:24:38.123Z".
std::string formatInstant(std::int64_t millis);

} // namespace tavro::server
