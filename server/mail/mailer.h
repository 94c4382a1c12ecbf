#pragma once
#include <string>

namespace tavro::server {

struct Mail {
    std::string to;
    std::string subject;
    std::string body; // plain text
};

// Delivers mail. Callers pass addresses that passed the e-mail rule (no
// white space or control characters), so headers cannot be forged.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void send(const Mail& mail) = 0;
};

} // namespace tavro::server
