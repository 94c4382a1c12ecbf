/*
 * Admits identifications in order of arrival, running at most limits_.inFlight at once and
 * queueing at most limits_.queue more. admit runs, queues or refuses a start, and finished and
 * withdraw free a running place and hand it on through startWaiting. Only finished records
 * completion times, and those times drive the retry estimate given to refused callers.
 */
#include "gateway/identify_gate.h"

#include <algorithm>
#include <cmath>

namespace tavro::server {
namespace {
constexpr std::size_t kRateSamples = 256;
constexpr int kUnknownRateWait = 5;
constexpr auto kRateWindow = std::chrono::seconds(10);
} // namespace

IdentifyGate::IdentifyGate(Limits limits, Clock clock)
    : limits_(limits)
    , clock_(std::move(clock)) {}

std::optional<int> IdentifyGate::admit(std::uint64_t ticket, std::function<void()> start) {
    // Requiring an empty queue keeps new arrivals from overtaking those already waiting.
    if (running() < limits_.inFlight && queue_.empty()) {
        running_.insert(ticket);
        start();
        return std::nullopt;
    }
    if (queue_.size() >= limits_.queue) return retryAfterSeconds();
    queue_.push_back({ticket, std::move(start)});
    return std::nullopt;
}

void IdentifyGate::finished(std::uint64_t ticket) {
    // An unknown or withdrawn ticket frees nothing and adds no completion sample.
    if (!running_.erase(ticket)) return;
    completions_.push_back(clock_());
    if (completions_.size() > kRateSamples) completions_.pop_front();
    startWaiting();
}

void IdentifyGate::withdraw(std::uint64_t ticket) {
    // A running identification that is withdrawn frees its place but is not counted as a
    // completion.
    if (running_.erase(ticket)) {
        startWaiting();
        return;
    }
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [ticket](const Waiting& w) { return w.ticket == ticket; });
    if (it != queue_.end()) queue_.erase(it);
}

void IdentifyGate::startWaiting() {
    // A start may finish at once and call back in here: the outer loop goes on.
    if (starting_) return;
    starting_ = true;
    while (!queue_.empty() && running() < limits_.inFlight) {
        Waiting next = std::move(queue_.front());
        queue_.pop_front();
        running_.insert(next.ticket);
        next.start();
    }
    starting_ = false;
}

int IdentifyGate::retryAfterSeconds() const {
    // The rate over the last few seconds: an old quiet spell says nothing
    // about a storm now.
    auto now = clock_();
    auto recent = std::find_if(completions_.begin(), completions_.end(),
                               [&](auto at) { return now - at <= kRateWindow; });
    auto samples = std::distance(recent, completions_.end());
    // Fewer than two recent completions give no rate, so a fixed 5 seconds is suggested.
    if (samples < 2) return kUnknownRateWait;
    double span = std::chrono::duration<double>(now - *recent).count();
    if (span <= 0) return 1;
    double perSecond = static_cast<double>(samples) / span;
    double ahead = static_cast<double>(queue_.size() + running_.size());
    // Example: three completions in the window, the oldest 2 s ago, make 1.5 per second; with 30
    // running or waiting that is ceil(20) = 20 seconds.
    return std::clamp(static_cast<int>(std::ceil(ahead / perSecond)), 1, 60);
}

} // namespace tavro::server
