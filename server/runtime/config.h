#pragma once
#include "mail/smtp_mailer.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavro::server {

struct Config {
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 4000;
    std::string dataDir = "./tavro-data";
    std::string database;     // empty: SQLite in the data folder
    std::string publicOrigin; // empty: http:// + the bound address
    SmtpSettings smtp;        // empty url: mail goes to DATA/outbox
    std::string mediaUrl;
    std::string mediaKey;
    std::string mediaSecret;
    int historyLimit = 1000;
    bool rateLimits = true; // abuse limits on sign-in, mail, messages, identification
    std::string demoPassword = "tavro-demo"; // seed-demo only
};

struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using EnvLookup = std::function<const char*(const char*)>;

// Settings from TAVRO_* variables, then from flags ("--name value" or
// "--name=value"), later ones winning. Throws ConfigError for unknown flags
// and bad values.
Config parseConfig(const std::vector<std::string>& args, const EnvLookup& env);
std::string usageText();

} // namespace tavro::server
