/*
 * Returns unused heap to the system after a burst of snapshot building. Each timer tick compares
 * Hub's snapshotsBuilt counter with the last value seen; a change marks a trim as pending, and the
 * first tick with no change runs malloc_trim(0). Example: readings 3, 9, 9 trim at the third tick.
 */
#include "runtime/heap_release.h"

#include <malloc.h>

namespace tavro::server {

HeapRelease::HeapRelease(boost::asio::io_context& io, const Hub& hub,
                         std::chrono::milliseconds interval)
    : timer_(io)
    , hub_(hub)
    , interval_(interval) {}

void HeapRelease::start() {
    timer_.expires_after(interval_);
    timer_.async_wait([this](boost::system::error_code ec) {
        // Cancelling the timer through stop reports an error here, which ends the re-arming chain.
        if (ec) return;
        check();
        start();
    });
}

void HeapRelease::check() {
    std::uint64_t built = hub_.snapshotsBuilt();
    if (built != seen_) {
        // Still busy: wait for a quiet interval.
        seen_ = built;
        pending_ = true;
        return;
    }
    if (pending_) {
        malloc_trim(0);
        pending_ = false;
    }
}

} // namespace tavro::server
