/*
 * Reads the wall clock in milliseconds and formats millisecond instants as UTC ISO 8601 text.
 */
#include "util/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tavro::server {

std::int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string formatInstant(std::int64_t millis) {
    std::int64_t seconds = millis / 1000;
    int ms = static_cast<int>(millis % 1000);
    // C++ division truncates toward zero, so negative instants need a borrow. For -1, seconds is 0
    // and ms is -1, which become -1 and 999, giving 1969-12-31T23:59:59.999Z.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

} // namespace tavro::server
