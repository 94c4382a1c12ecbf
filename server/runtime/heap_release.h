#pragma once
// Building READY snapshots for many sessions at once leaves the allocator
// holding tens of megabytes it no longer uses. After such a burst, once a
// check finds no new snapshot, the free memory goes back to the system.
#include "gateway/hub.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>

namespace tavro::server {

class HeapRelease {
public:
    HeapRelease(boost::asio::io_context& io, const Hub& hub,
                std::chrono::milliseconds interval = std::chrono::seconds(1));
    void start();
    void stop() { timer_.cancel(); }

private:
    void check();

    boost::asio::steady_timer timer_;
    const Hub& hub_;
    std::chrono::milliseconds interval_;
    std::uint64_t seen_ = 0;
    bool pending_ = false;
};

} // namespace tavro::server
