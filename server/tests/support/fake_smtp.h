#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavro::server::testing {

// A minimal SMTP receiver on 127.0.0.1 that accepts every mail (no TLS, no
// authentication) and keeps the DATA of each.
class FakeSmtp {
public:
    FakeSmtp();
    ~FakeSmtp();
    unsigned short port() const { return port_; }
    // Waits up to five seconds for the n-th mail (1-based); "" when none came.
    std::string waitForMail(std::size_t n = 1);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    unsigned short port_ = 0;
    std::thread thread_;
};

} // namespace tavro::server::testing
