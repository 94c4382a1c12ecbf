// Token buckets on a hand-driven clock.
#include "util/rate_limiter.h"

#include <gtest/gtest.h>

namespace tavro::server {
namespace {
using namespace std::chrono_literals;

class RateLimit : public ::testing::Test {
protected:
    RateLimiter limiter(RateRule rule, std::size_t maxKeys = 1000) {
        return RateLimiter(rule, [this] { return now_; }, maxKeys);
    }
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

TEST_F(RateLimit, BurstThenRefillWithTheWaitRoundedUp) {
    struct Case {
        RateRule rule;
        int burst;          // actions allowed at once
        int firstWait;      // seconds announced right after the burst
        std::chrono::milliseconds oneMore; // time until one more action is allowed
    };
    const Case cases[] = {
        {{10, 2}, 10, 1, 500ms},     // messages: 10 at once, 2 a second
        {{5, 5.0 / 60}, 5, 12, 12s}, // 5 a minute
        {{5, 5.0 / 3600}, 5, 720, 720s},
    };
    for (const auto& c : cases) {
        auto l = limiter(c.rule);
        for (int i = 0; i < c.burst; ++i)
            ASSERT_EQ(l.tryTake("k"), 0) << "action " << i;
        EXPECT_EQ(l.tryTake("k"), c.firstWait);
        EXPECT_EQ(l.secondsUntilAllowed("k"), c.firstWait) << "a refusal counts nothing";
        now_ += c.oneMore - 1ms;
        EXPECT_GT(l.tryTake("k"), 0);
        now_ += 1ms;
        EXPECT_EQ(l.tryTake("k"), 0);
        EXPECT_GT(l.tryTake("k"), 0);
        now_ += 24h; // refills to the burst, not beyond
        for (int i = 0; i < c.burst; ++i)
            ASSERT_EQ(l.tryTake("k"), 0);
        EXPECT_GT(l.tryTake("k"), 0);
    }
}

TEST_F(RateLimit, KeysAreCountedApart) {
    auto l = limiter({2, 1});
    EXPECT_EQ(l.tryTake("10.0.0.1"), 0);
    EXPECT_EQ(l.tryTake("10.0.0.1"), 0);
    EXPECT_EQ(l.tryTake("10.0.0.1"), 1);
    EXPECT_EQ(l.tryTake("10.0.0.2"), 0);
    EXPECT_EQ(l.secondsUntilAllowed("unseen"), 0);
    l.record("unseen");
    l.record("unseen");
    EXPECT_EQ(l.secondsUntilAllowed("unseen"), 1);
}

TEST_F(RateLimit, IdleBucketsAreDroppedAndTheCountIsBounded) {
    auto l = limiter({3, 1}, 4);
    l.record("busy");
    l.record("busy");
    l.record("busy");
    now_ += 2s; // "busy" has 2 of 3 back: still remembered
    l.record("a");
    EXPECT_EQ(l.trackedKeys(), 2u);
    now_ += 3s; // both full again: dropped on the next use
    l.record("b");
    EXPECT_EQ(l.trackedKeys(), 1u);

    // A flood of keys keeps the most recent ones only; an exhausted key that
    // is still in use keeps its count.
    l.record("b");
    l.record("b");
    for (int i = 0; i < 100; ++i) {
        l.record("flood" + std::to_string(i));
        EXPECT_LE(l.trackedKeys(), 4u);
        if (i % 2 == 0) {
            EXPECT_GT(l.tryTake("b"), 0) << i;
        }
    }
}

} // namespace
} // namespace tavro::server
