#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace tavro::server {

// How much a key may do: up to `burst` actions at once, refilled at
// `perSecond` actions a second.
struct RateRule {
    double burst = 1;
    double perSecond = 1;
};

// Token buckets in memory, one per key (an address, a user id, an e-mail
// address). A bucket that has refilled completely is the same as no bucket,
// so buckets idle that long are dropped; beyond `maxKeys` the least recently
// used bucket goes as well, which keeps memory bounded under a flood of keys.
// Single-threaded.
class RateLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RateLimiter(RateRule rule, Clock clock = std::chrono::steady_clock::now,
                         std::size_t maxKeys = 50000);

    // Whole seconds until `key` may act once more (at least 1), or 0 when it
    // may act now. Counts nothing.
    int secondsUntilAllowed(const std::string& key);
    // Counts one action of `key`.
    void record(const std::string& key);
    // Counts one action when allowed and answers 0; otherwise answers the
    // seconds to wait and counts nothing.
    int tryTake(const std::string& key);

    std::size_t trackedKeys() const { return buckets_.size(); }

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point updated;
        std::list<std::string>::iterator age; // position in recent_
    };
    Bucket& bucketFor(const std::string& key, std::chrono::steady_clock::time_point now);
    double tokensAt(const Bucket& bucket, std::chrono::steady_clock::time_point now) const;
    void evict(std::chrono::steady_clock::time_point now);

    RateRule rule_;
    Clock clock_;
    std::size_t maxKeys_;
    std::chrono::duration<double> refillTime_; // from empty to full
    std::unordered_map<std::string, Bucket> buckets_;
    std::list<std::string> recent_; // keys, most recently used first
};

} // namespace tavro::server
