/*
 * Builds a Config from TAVRO_* environment variables and then command-line flags through one table
 * mapping each option name to its variable and a setter. Both sources go through the same setters,
 * so validation and normalisation are identical; environment values apply first in the table's
 * alphabetical key order, flags after in command-line order, and a repeated setting keeps its last
 * value. The sender default and the media credential check run once, after both passes.
 */
#include "runtime/config.h"

#include <charconv>
#include <map>

namespace tavro::server {
namespace {

void setListen(Config& config, const std::string& value) {
    // rfind takes the last colon, so an IPv6 host keeps its own colons: "[::1]:4000" gives host
    // "::1" and port 4000.
    std::size_t colon = value.rfind(':');
    if (colon == std::string::npos)
        throw ConfigError("--listen needs HOST:PORT, got \"" + value + "\"");
    std::string host = value.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    std::string portText = value.substr(colon + 1);
    // from_chars for an unsigned type rejects a sign and the end check rejects trailing text, so
    // "-1" and "4000x" both fail; "0" passes and "70000" fails the range check.
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (host.empty() || ec != std::errc() || end != portText.data() + portText.size() ||
        port > 65535)
        throw ConfigError("--listen needs HOST:PORT, got \"" + value + "\"");
    config.listenHost = host;
    config.listenPort = static_cast<unsigned short>(port);
}

void setHistoryLimit(Config& config, const std::string& value) {
    int limit = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), limit);
    // The same end check applies: "12abc", "0" and "100001" all throw.
    if (ec != std::errc() || end != value.data() + value.size() || limit < 1 || limit > 100000)
        throw ConfigError("--history-limit needs a number from 1 to 100000");
    config.historyLimit = limit;
}

void setRateLimits(Config& config, const std::string& value) {
    // Only these exact lowercase words are accepted; "ON" or "true" throw.
    if (value != "on" && value != "off") throw ConfigError("--rate-limits needs on or off");
    config.rateLimits = value == "on";
}

using Setter = std::function<void(Config&, const std::string&)>;

// A function-local static, so the table is built once on first use; keys are the flag names
// without the leading "--".
const std::map<std::string, std::pair<const char*, Setter>>& options() {
    static const std::map<std::string, std::pair<const char*, Setter>> table = {
        {"listen", {"TAVRO_LISTEN", setListen}},
        {"data", {"TAVRO_DATA", [](Config& c, const std::string& v) { c.dataDir = v; }}},
        {"database", {"TAVRO_DATABASE", [](Config& c, const std::string& v) { c.database = v; }}},
        {"public-origin",
         {"TAVRO_PUBLIC_ORIGIN",
          [](Config& c, const std::string& v) {
              c.publicOrigin = v;
              while (!c.publicOrigin.empty() && c.publicOrigin.back() == '/')
                  c.publicOrigin.pop_back();
          }}},
        {"smtp-url", {"TAVRO_SMTP_URL", [](Config& c, const std::string& v) { c.smtp.url = v; }}},
        {"smtp-user",
         {"TAVRO_SMTP_USER", [](Config& c, const std::string& v) { c.smtp.user = v; }}},
        {"smtp-password",
         {"TAVRO_SMTP_PASSWORD", [](Config& c, const std::string& v) { c.smtp.password = v; }}},
        {"smtp-from",
         {"TAVRO_SMTP_FROM", [](Config& c, const std::string& v) { c.smtp.from = v; }}},
        {"media-url", {"TAVRO_MEDIA_URL", [](Config& c, const std::string& v) { c.mediaUrl = v; }}},
        {"media-key", {"TAVRO_MEDIA_KEY", [](Config& c, const std::string& v) { c.mediaKey = v; }}},
        {"media-secret",
         {"TAVRO_MEDIA_SECRET", [](Config& c, const std::string& v) { c.mediaSecret = v; }}},
        {"history-limit", {"TAVRO_HISTORY_LIMIT", setHistoryLimit}},
        {"rate-limits", {"TAVRO_RATE_LIMITS", setRateLimits}},
        {"demo-password",
         {"TAVRO_DEMO_PASSWORD", [](Config& c, const std::string& v) { c.demoPassword = v; }}},
    };
    return table;
}

} // namespace

Config parseConfig(const std::vector<std::string>& args, const EnvLookup& env) {
    Config config;
    for (const auto& [name, option] : options()) {
        const char* value = env(option.first);
        // An unset or empty variable leaves the default, so an empty TAVRO_* value cannot clear a
        // setting.
        if (value && *value) option.second(config, value);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) throw ConfigError("unexpected argument \"" + arg + "\"");
        std::string name = arg.substr(2);
        std::string value;
        std::size_t eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else {
            // A bare flag as the last argument has nothing to take as its value.
            if (i + 1 >= args.size()) throw ConfigError("--" + name + " needs a value");
            // The next argument is taken even if it starts with "--": "--data --listen" sets the
            // data folder to "--listen".
            value = args[++i];
        }
        auto it = options().find(name);
        if (it == options().end()) throw ConfigError("unknown option --" + name);
        // A bad value throws from the setter, ending parsing at the first error.
        it->second.second(config, value);
    }
    // Applied after both passes, so it fills in whenever neither source left a non-empty sender,
    // including an explicit "--smtp-from=".
    if (config.smtp.from.empty()) config.smtp.from = "Tavro <no-reply@tavro.local>";
    // Key and secret may come from either source, since the check runs on the merged result.
    if (!config.mediaUrl.empty() && (config.mediaKey.empty() || config.mediaSecret.empty()))
        throw ConfigError("--media-url needs --media-key and --media-secret (better: "
                          "TAVRO_MEDIA_KEY and TAVRO_MEDIA_SECRET) to sign media tokens");
    return config;
}

std::string usageText() {
    // The defaults in parentheses are plain text and have to be kept in step with Config's
    // initialisers by hand.
    return "usage: tavro-server [options]\n"
           "       tavro-server seed-demo --data DIR [options]\n"
           "       tavro-server seed-bench --data DIR [options]   (a large workspace for benchmarks)\n"
           "       tavro-server reports --data DIR [options]      (lists the users' reports)\n\n"
           "options (each also read from the environment variable in brackets):\n"
           "  --listen HOST:PORT        address to serve on [TAVRO_LISTEN] (127.0.0.1:4000; port 0 "
           "picks one)\n"
           "  --data DIR                data folder [TAVRO_DATA] (./tavro-data)\n"
           "  --database URL            database [TAVRO_DATABASE] (SQLite file in the data "
           "folder)\n"
           "  --public-origin URL       origin used in links [TAVRO_PUBLIC_ORIGIN] "
           "(http://LISTEN)\n"
           "  --smtp-url URL            smtp://host:587 or smtps://host:465 [TAVRO_SMTP_URL]\n"
           "                            (without it, mail is written to DIR/outbox/)\n"
           "  --smtp-user NAME          [TAVRO_SMTP_USER]\n"
           "  --smtp-password SECRET    prefer the variable [TAVRO_SMTP_PASSWORD]\n"
           "  --smtp-from ADDRESS       sender [TAVRO_SMTP_FROM]\n"
           "  --media-url URL           media server [TAVRO_MEDIA_URL]\n"
           "  --media-key KEY           [TAVRO_MEDIA_KEY]\n"
           "  --media-secret SECRET     prefer the variable [TAVRO_MEDIA_SECRET]\n"
           "  --history-limit N         messages per channel history answer [TAVRO_HISTORY_LIMIT] "
           "(1000)\n"
           "  --rate-limits on|off      abuse limits on sign-in, mail, messages and gateway\n"
           "                            identification [TAVRO_RATE_LIMITS] (on)\n"
           "  --demo-password TEXT      password of the seed-demo accounts [TAVRO_DEMO_PASSWORD] "
           "(tavro-demo)\n";
}

} // namespace tavro::server
