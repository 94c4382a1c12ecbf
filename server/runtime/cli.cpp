#include "runtime/cli.h"

#include "runtime/config.h"
#include "runtime/seed_demo.h"
#include "runtime/serve.h"
#include "util/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavro::server {

int runCli(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool seed = !args.empty() && args.front() == "seed-demo";
    if (seed) args.erase(args.begin());
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText().c_str(), stdout);
            return 0;
        }
    }
    try {
        Config config = parseConfig(args, [](const char* name) { return std::getenv(name); });
        return seed ? seedDemo(config) : serve(config);
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "tavro-server: %s\n\n%s", e.what(), usageText().c_str());
        return 2;
    } catch (const std::exception& e) {
        log::error("tavro-server failed", {{"reason", e.what()}});
        return 1;
    }
}

} // namespace tavro::server
