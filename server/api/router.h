#pragma once
#include "api/request_context.h"
#include "util/rate_limiter.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavro::server {

using Handler = std::function<Outcome(RequestContext&)>;

enum class Access { Anonymous, Authenticated };

// A rate limit on a route, counted per client address, per signed-in user
// or per value of a body field (a string compared trimmed and in lower case;
// a request without it is not counted). Routes may share one limiter.
struct RouteLimit {
    enum class Key { Address, User, BodyField };
    std::shared_ptr<RateLimiter> limiter;
    Key key = Key::Address;
    std::string field;
};

// Matches method and path against patterns such as
// "/api/communities/{communityId}/members/{userId}"; a parameter matches one
// path segment and arrives percent-decoded. Authenticated routes get the
// bearer token's user, or answer 401. Bodies that are not JSON objects
// answer 400 before any handler runs; refusals thrown as ApiError become
// {"error": text}; anything else is logged and answers 500, also when it
// happens in deferred work. Rate limits apply after authentication and body
// parsing, before the handler: a request over any of its route's limits
// answers 429 with Retry-After and counts against none of them.
class Router {
public:
    explicit Router(Store& store)
        : store_(store) {}
    void add(const std::string& method, const std::string& pattern, Access access, Handler handler,
             std::vector<RouteLimit> limits = {});
    // Limits the added route of this method and pattern; throws
    // std::logic_error when there is none, so a renamed route cannot lose its
    // limit unnoticed.
    void limit(const std::string& method, const std::string& pattern, RouteLimit limit);
    Outcome handle(const HttpRequest& request) const;

private:
    struct Route {
        std::string method;
        std::string pattern;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
    };
    std::optional<HttpResponse> overLimit(const Route& route, const RequestContext& context) const;

    Store& store_;
    std::vector<Route> routes_;
    std::map<std::pair<std::string, std::string>, std::vector<RouteLimit>> limits_;
};

} // namespace tavro::server
