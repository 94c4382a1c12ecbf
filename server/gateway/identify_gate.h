#pragma once
// Admission of identifications. At most `inFlight` identifications run at
// once (from IDENTIFY until the session's READY is written out); later ones
// wait in order, at most `queue` of them; beyond that they are refused with
// the number of seconds after which a retry is likely to be admitted. A
// re-connect storm after a restart then costs bounded memory and time per
// moment, and the clients told to come back later spread themselves out.
// Single-threaded.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_set>

namespace tavro::server {

struct IdentifyLimits {
    int inFlight = 32;
    std::size_t queue = 5000;
};

class IdentifyGate {
public:
    using Limits = IdentifyLimits;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit IdentifyGate(Limits limits = {}, Clock clock = std::chrono::steady_clock::now);

    // Runs `start` now when a place is free, else queues it. Answers nothing
    // then, or the seconds to wait when the queue is full (`start` is
    // dropped). `ticket` names the identification in the calls below.
    std::optional<int> admit(std::uint64_t ticket, std::function<void()> start);
    // The identification is over (READY written, or it failed): frees its
    // place for the next one waiting. Unknown tickets are ignored.
    void finished(std::uint64_t ticket);
    // The connection went away: forgets the ticket, running or waiting.
    void withdraw(std::uint64_t ticket);

    int running() const { return static_cast<int>(running_.size()); }
    std::size_t waiting() const { return queue_.size(); }
    // The wait to suggest now: the identifications ahead over the recent
    // completion rate, 1 to 60 seconds.
    int retryAfterSeconds() const;

private:
    void startWaiting();

    struct Waiting {
        std::uint64_t ticket;
        std::function<void()> start;
    };
    Limits limits_;
    Clock clock_;
    std::unordered_set<std::uint64_t> running_;
    std::deque<Waiting> queue_;
    std::deque<std::chrono::steady_clock::time_point> completions_; // the latest, oldest first
    bool starting_ = false;
};

} // namespace tavro::server
