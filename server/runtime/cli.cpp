/*
 * Turns the command line into a subcommand and a Config, then runs that subcommand. Exit codes: 0
 * for help, 2 with the usage text for a ConfigError, 1 after logging any other exception,
 * otherwise whatever the chosen command returns.
 */
#include "runtime/cli.h"

#include "runtime/config.h"
#include "runtime/reports_command.h"
#include "runtime/seed_bench.h"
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
    std::string command;
    // A subcommand is recognised only as the first argument; "tavro-server --data d seed-demo"
    // fails in parseConfig as an unexpected argument.
    if (!args.empty() && (args.front() == "seed-demo" || args.front() == "seed-bench" ||
                          args.front() == "reports")) {
        command = args.front();
        args.erase(args.begin());
    }
    for (const auto& arg : args) {
        // Help wins wherever it appears, before any value is checked.
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText().c_str(), stdout);
            return 0;
        }
    }
    // seed-bench takes its own "--bench-*" flags; the rest are settings.
    std::vector<std::string> benchArgs;
    if (command == "seed-bench") {
        std::vector<std::string> settings;
        for (const auto& arg : args)
            (arg.rfind("--bench-", 0) == 0 ? benchArgs : settings).push_back(arg);
        args = std::move(settings);
    }
    try {
        Config config = parseConfig(args, [](const char* name) { return std::getenv(name); });
        if (command == "seed-demo") return seedDemo(config);
        if (command == "seed-bench") return seedBench(config, benchArgs);
        if (command == "reports") return printReports(config);
        return serve(config);
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "tavro-server: %s\n\n%s", e.what(), usageText().c_str());
        return 2;
    } catch (const std::exception& e) {
        log::error("tavro-server failed", {{"reason", e.what()}});
        return 1;
    }
}

} // namespace tavro::server
