/*
 * Parses the flag and value pairs of bench-gateway-load into LoadOptions, checking each number
 * against a fixed range and checking how the flags combine once all are read. Every problem is
 * thrown as std::invalid_argument with a readable reason, which the caller prints above
 * kLoadUsage. The sessions file is read as soon as its flag appears, and only the token of each
 * line is kept.
 */
#include "load_options.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavro::bench {

const char* const kLoadUsage =
    "usage: bench-gateway-load --server 127.0.0.1:PORT --pid SERVER_PID --sessions FILE\n"
    "         --post-path PATH [--count N] [--warmup N] [--group-size N] [--concurrency N]\n"
    "         [--time-limit S] [--messages N] [--logins N --login-email PATTERN]\n"
    "  FILE has one \"USER_ID TOKEN\" line per user; sessions 0 … count-1 are its first users,\n"
    "  the warm-up sessions its last ones; users below the group size get the messages.\n"
    "  Login password: TAVRO_DEMO_PASSWORD (tavro-demo).\n";

namespace {

// Accepts only a whole decimal string inside [low, high]; "12x", an empty string or an
// out-of-range number throws an error naming the flag and the range.
int toInt(const std::string& flag, const std::string& value, int low, int high) {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || n < low || n > high)
        throw std::invalid_argument(flag + " takes " + std::to_string(low) + " to " +
                                    std::to_string(high));
    return static_cast<int>(n);
}

std::vector<std::string> readTokens(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read " + path);
    std::vector<std::string> tokens;
    std::string userId, token;
    // Reads whitespace-separated pairs, discarding the user ids; reading stops at the first pair
    // that cannot be read.
    while (in >> userId >> token)
        tokens.push_back(token);
    return tokens;
}

} // namespace

LoadOptions parseLoadOptions(int argc, char** argv) {
    LoadOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Every flag takes exactly one value, so a last flag without one is rejected.
        if (i + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
        std::string value = argv[++i];
        if (flag == "--server") {
            auto colon = value.rfind(':');
            if (colon == std::string::npos) throw std::invalid_argument("--server takes HOST:PORT");
            o.host = value.substr(0, colon);
            o.port = static_cast<unsigned short>(toInt(flag, value.substr(colon + 1), 1, 65535));
        } else if (flag == "--pid") {
            o.serverPid = toInt(flag, value, 1, 1 << 30);
        } else if (flag == "--sessions") {
            o.tokens = readTokens(value);
        } else if (flag == "--count") {
            o.count = toInt(flag, value, 1, 1000000);
        } else if (flag == "--warmup") {
            o.warmup = toInt(flag, value, 0, 10000);
        } else if (flag == "--group-size") {
            o.groupSize = toInt(flag, value, 1, 1000000);
        } else if (flag == "--concurrency") {
            o.concurrency = toInt(flag, value, 1, 10000);
        } else if (flag == "--time-limit") {
            // Takes whole seconds only, although the field holds a double.
            o.timeLimitS = toInt(flag, value, 1, 3600);
        } else if (flag == "--post-path") {
            o.postPath = value;
        } else if (flag == "--messages") {
            o.messages = toInt(flag, value, 0, 10000);
        } else if (flag == "--logins") {
            o.logins = toInt(flag, value, 0, 100000);
        } else if (flag == "--login-email") {
            o.loginEmail = value;
        } else {
            throw std::invalid_argument("unknown option " + flag);
        }
    }
    // Port, pid and post path start at zero or empty, so a zero or empty value here means its flag
    // never came.
    if (!o.port || !o.serverPid || o.postPath.empty())
        throw std::invalid_argument("--server, --pid and --post-path are needed");
    // Needs enough tokens for count and for the group plus the warm-up: count 1000, group 2000 and
    // warmup 20 need 2020 lines.
    if (o.tokens.size() < std::size_t(std::max(o.count, o.groupSize + o.warmup)))
        throw std::invalid_argument(
            "the sessions file needs count sessions, and warmup more than the group size");
    // Checks only that {} is present; the user number is put in place of it later.
    if (o.logins && o.loginEmail.find("{}") == std::string::npos)
        throw std::invalid_argument("--logins needs --login-email with {} for the user number");
    const char* password = std::getenv("TAVRO_DEMO_PASSWORD");
    // An unset or empty TAVRO_DEMO_PASSWORD falls back to "tavro-demo".
    o.loginPassword = password && *password ? password : "tavro-demo";
    return o;
}

} // namespace tavro::bench
