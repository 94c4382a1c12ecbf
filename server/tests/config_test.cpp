/*
 * Checks parseConfig with argument lists and a fake environment. It covers the defaults, flags
 * winning over environment values, hosts and origins being normalised, the media key and secret
 * being read, and the inputs that must raise ConfigError.
 */
#include "runtime/config.h"

#include <gtest/gtest.h>
#include <map>

namespace tavro::server {
namespace {

// The lambda captures the map by value, so the c_str pointers it returns stay valid while
// parseConfig runs. A name missing from the map reads as nullptr, like an unset environment
// variable.
Config parse(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    return parseConfig(args, [env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(Config, DefaultsEnvironmentAndFlags) {
    Config defaults = parse({});
    EXPECT_EQ(defaults.listenHost, "127.0.0.1");
    EXPECT_EQ(defaults.listenPort, 4000);
    EXPECT_EQ(defaults.dataDir, "./tavro-data");
    EXPECT_EQ(defaults.historyLimit, 1000);

    // TAVRO_LISTEN is set, but --listen overrides it. TAVRO_DATA has no matching flag, so it is
    // used as given. The public origin is expected back without its trailing slash.
    Config mixed = parse({"--listen", "0.0.0.0:8080", "--history-limit=50", "--public-origin",
                          "https://chat.example/"},
                         {{"TAVRO_LISTEN", "127.0.0.1:1"},
                          {"TAVRO_DATA", "/srv/tavro"},
                          {"TAVRO_SMTP_PASSWORD", "pw"}});
    EXPECT_EQ(mixed.listenHost, "0.0.0.0");
    EXPECT_EQ(mixed.listenPort, 8080) << "flags win over the environment";
    EXPECT_EQ(mixed.dataDir, "/srv/tavro");
    EXPECT_EQ(mixed.historyLimit, 50);
    EXPECT_EQ(mixed.publicOrigin, "https://chat.example");
    EXPECT_EQ(mixed.smtp.password, "pw");
    // A bracketed IPv6 host comes back without its brackets, and port 0 is accepted.
    EXPECT_EQ(parse({"--listen", "[::1]:0"}).listenHost, "::1");
}

TEST(Config, RateLimitsAndMediaServer) {
    EXPECT_TRUE(parse({}).rateLimits);
    EXPECT_FALSE(parse({}, {{"TAVRO_RATE_LIMITS", "off"}}).rateLimits);
    // The --rate-limits flag switches limits back on even when the environment turns them off.
    EXPECT_TRUE(parse({"--rate-limits", "on"}, {{"TAVRO_RATE_LIMITS", "off"}}).rateLimits);
    Config media = parse({"--media-url", "ws://127.0.0.1:7880", "--media-key", "key"},
                         {{"TAVRO_MEDIA_SECRET", "secret"}});
    EXPECT_EQ(media.mediaKey, "key");
    EXPECT_EQ(media.mediaSecret, "secret");
}

TEST(Config, RefusesBadValues) {
    // Each list must fail on its own. The cases are a listen value with no port, a port above
    // 65535, a zero history limit, a switch that is neither on nor off, a media URL with only a
    // key or only a secret, an unknown flag, a flag with no value, and a bare positional argument.
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "localhost"},
        {"--listen", "127.0.0.1:70000"},
        {"--history-limit", "0"},
        {"--rate-limits", "maybe"},
        {"--media-url", "ws://127.0.0.1:7880", "--media-key", "key"}, // no secret
        {"--media-url", "ws://127.0.0.1:7880", "--media-secret", "secret"}, // no key
        {"--nope", "1"},
        {"--data"},
        {"stray"},
    };
    // The first argument of each case labels it in the failure output.
    for (const auto& args : bad)
        EXPECT_THROW(parse(args), ConfigError) << args.front();
}

} // namespace
} // namespace tavro::server
