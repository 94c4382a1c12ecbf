#pragma once
#include "api/request_context.h"

#include <functional>
#include <string>
#include <vector>

namespace tavro::server {

using Handler = std::function<Outcome(RequestContext&)>;

enum class Access { Anonymous, Authenticated };

// Matches method and path against patterns such as
// "/api/communities/{communityId}/members/{userId}"; a parameter matches one
// path segment and arrives percent-decoded. Authenticated routes get the
// bearer token's user, or answer 401. Bodies that are not JSON objects
// answer 400 before any handler runs; refusals thrown as ApiError become
// {"error": text}; anything else is logged and answers 500, also when it
// happens in deferred work.
class Router {
public:
    explicit Router(Store& store)
        : store_(store) {}
    void add(const std::string& method, const std::string& pattern, Access access, Handler handler);
    Outcome handle(const HttpRequest& request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
    };
    Store& store_;
    std::vector<Route> routes_;
};

} // namespace tavro::server
