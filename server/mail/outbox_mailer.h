#pragma once
#include "mail/mailer.h"

#include <string>

namespace tavro::server {

// Without an SMTP server every mail becomes one file in the outbox folder,
// complete when it appears (written aside, then renamed).
class OutboxMailer final : public Mailer {
public:
    OutboxMailer(std::string outboxDir, std::string from);
    void send(const Mail& mail) override;

private:
    std::string dir_;
    std::string from_;
    unsigned counter_ = 0;
};

// The RFC 5322 text of a mail: headers, blank line, body with CRLF endings.
std::string formatMail(const Mail& mail, const std::string& from);

} // namespace tavro::server
