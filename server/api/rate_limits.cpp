// Abuse limits. Chosen so that a person using the client never meets them;
// scripts guessing passwords, creating accounts, mailing strangers or
// flooding channels do. Counted in memory, per process.
#include "api/rate_limits.h"

namespace tavro::server {
namespace {

constexpr double kMinute = 60;
constexpr double kHour = 60 * kMinute;

// `count` actions at once, refilled evenly over `period` seconds.
RateRule per(double count, double period) {
    return {count, count / period};
}

std::shared_ptr<RateLimiter> limiter(RateRule rule) {
    return std::make_shared<RateLimiter>(rule);
}

} // namespace

void addRateLimits(Router& router, Hub& hub) {
    using Key = RouteLimit::Key;
    router.limit("POST", "/api/auth/login", {limiter(per(10, kMinute)), Key::Address, {}});
    router.limit("POST", "/api/auth/login", {limiter(per(5, kMinute)), Key::BodyField, "email"});
    router.limit("POST", "/api/auth/register", {limiter(per(5, kHour)), Key::Address, {}});
    router.limit("POST", "/api/auth/resend-verification",
                 {limiter(per(10, 10 * kMinute)), Key::Address, {}});
    router.limit("POST", "/api/auth/resend-verification",
                 {limiter(per(3, 10 * kMinute)), Key::BodyField, "email"});

    // Channel and direct messages draw on one allowance per user: a burst of
    // 10, then 2 a second.
    RouteLimit messages{limiter({10, 2}), Key::User, {}};
    router.limit("POST", "/api/channels/{channelId}/messages", messages);
    router.limit("POST", "/api/dms/{userId}", messages);

    hub.limitIdentify(per(30, kMinute));
}

} // namespace tavro::server
