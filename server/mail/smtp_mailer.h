#pragma once
#include "mail/mailer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tavro::server {

struct SmtpSettings {
    std::string url; // smtp://host:587 (STARTTLS) or smtps://host:465
    std::string user;
    std::string password;
    std::string from;
};

// Sends mail over SMTP from a worker thread, so a slow mail server never
// holds up requests. Failures are logged; mail still queued at shutdown is
// sent before the destructor returns.
class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(SmtpSettings settings);
    ~SmtpMailer() override;
    void send(const Mail& mail) override;

private:
    void run();
    void deliver(const Mail& mail);

    SmtpSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Mail> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace tavro::server
