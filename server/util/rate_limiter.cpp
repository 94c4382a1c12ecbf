#include "util/rate_limiter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavro::server {
namespace {
// Rates such as 5 a minute are not exact in binary; this keeps a full token
// from looking one rounding error short of full.
constexpr double kSlack = 1e-9;
} // namespace

RateLimiter::RateLimiter(RateRule rule, Clock clock, std::size_t maxKeys)
    : rule_(rule)
    , clock_(std::move(clock))
    , maxKeys_(std::max<std::size_t>(maxKeys, 1))
    , refillTime_(rule.burst / rule.perSecond) {
    if (rule.burst < 1 || rule.perSecond <= 0)
        throw std::invalid_argument("a rate rule needs a burst of at least 1 and a refill rate");
}

double RateLimiter::tokensAt(const Bucket& bucket, std::chrono::steady_clock::time_point now) const {
    std::chrono::duration<double> elapsed = now - bucket.updated;
    return std::min(rule_.burst, bucket.tokens + std::max(0.0, elapsed.count()) * rule_.perSecond);
}

void RateLimiter::evict(std::chrono::steady_clock::time_point now) {
    // recent_ is ordered by last use, so every bucket idle for a whole refill
    // sits at its end.
    while (!recent_.empty()) {
        auto it = buckets_.find(recent_.back());
        bool full = now - it->second.updated >= refillTime_;
        if (!full && buckets_.size() <= maxKeys_) break;
        buckets_.erase(it);
        recent_.pop_back();
    }
}

RateLimiter::Bucket& RateLimiter::bucketFor(const std::string& key,
                                            std::chrono::steady_clock::time_point now) {
    auto it = buckets_.find(key);
    if (it != buckets_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second.age);
        return it->second;
    }
    recent_.push_front(key);
    return buckets_[key] = Bucket{rule_.burst, now, recent_.begin()};
}

int RateLimiter::secondsUntilAllowed(const std::string& key) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return 0;
    // A key that keeps asking stays among the recent ones, so a flood of other
    // keys cannot push its count out.
    recent_.splice(recent_.begin(), recent_, it->second.age);
    double tokens = tokensAt(it->second, clock_());
    if (tokens >= 1 - kSlack) return 0;
    return std::max(1, static_cast<int>(std::ceil((1 - tokens) / rule_.perSecond - kSlack)));
}

void RateLimiter::record(const std::string& key) {
    auto now = clock_();
    Bucket& bucket = bucketFor(key, now);
    bucket.tokens = std::max(0.0, tokensAt(bucket, now) - 1);
    bucket.updated = now;
    evict(now);
}

int RateLimiter::tryTake(const std::string& key) {
    int wait = secondsUntilAllowed(key);
    if (wait == 0) record(key);
    return wait;
}

} // namespace tavro::server
