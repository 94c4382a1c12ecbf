#pragma once
// Command line of bench-gateway-load.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tavro::bench {

struct LoadOptions {
    std::string host = "127.0.0.1";
    unsigned short port = 0;
    pid_t serverPid = 0;
    std::vector<std::string> tokens; // from --sessions, one per user, in file order
    int count = 1000;        // measured gateway sessions
    int warmup = 20;         // sessions opened before the memory baseline
    int groupSize = 2000;    // sessions [0, groupSize) are members of the loaded community
    int concurrency = 64;    // identifications in flight
    double timeLimitS = 240; // for opening the measured sessions
    std::string postPath;    // where the bench messages go
    int messages = 20;
    int logins = 0;           // HTTP sign-ins to time, 0: none
    int loginConcurrency = 8;
    std::string loginEmail;   // pattern, "{}" becomes the five-digit user number
    std::string loginPassword;
};

// Throws std::invalid_argument with a readable reason.
LoadOptions parseLoadOptions(int argc, char** argv);
extern const char* const kLoadUsage;

} // namespace tavro::bench
