/*
 * Dispatches requests to registered routes. add stores each pattern split into segments and limit
 * attaches rate limits to a known route. handle matches the path segment by segment, then
 * authenticates, parses the body, applies the limits and runs the handler. Any exception along the
 * way, including one from deferred work, becomes a JSON response through failureResponse. Routes
 * are tried in the order they were added, and the first one that matches both path and method
 * answers.
 */
#include "api/router.h"

#include "api/api_error.h"
#include "api/json_body.h"
#include "auth/tokens.h"
#include "util/log.h"
#include "util/text.h"

#include <algorithm>
#include <stdexcept>

namespace tavro::server {
namespace {

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    // Starting at 1 skips the leading "/", so "/api/x" yields "api" and "x", while "/" yields one
    // empty segment.
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool isParam(const std::string& segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

std::optional<UserRecord> bearerUser(Store& store, const std::string& authorization) {
    static const std::string prefix = "Bearer ";
    // A header that is only "Bearer " with no token, or one that uses another scheme, yields no
    // user.
    if (authorization.size() <= prefix.size() ||
        authorization.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    auto userId = store.findSessionUser(tokenHash(authorization.substr(prefix.size())));
    return userId ? store.findUser(*userId) : std::nullopt;
}

} // namespace

void Router::add(const std::string& method, const std::string& pattern, Access access,
                 Handler handler, std::vector<RouteLimit> limits) {
    routes_.push_back({method, pattern, splitPath(pattern), access, std::move(handler)});
    for (auto& l : limits)
        limit(method, pattern, std::move(l));
}

void Router::limit(const std::string& method, const std::string& pattern, RouteLimit limit) {
    bool known = std::any_of(routes_.begin(), routes_.end(), [&](const Route& route) {
        return route.method == method && route.pattern == pattern;
    });
    // Throwing here makes a limit that is registered before its route, or under a mistyped
    // pattern, fail as soon as it is registered.
    if (!known) throw std::logic_error("rate limit for an unknown route: " + method + " " + pattern);
    limits_[{method, pattern}].push_back(std::move(limit));
}

namespace {

std::optional<std::string> limitKey(const RouteLimit& limit, const RequestContext& context) {
    switch (limit.key) {
    case RouteLimit::Key::Address:
        return context.request.remoteAddress;
    case RouteLimit::Key::User:
        if (!context.user) return std::nullopt;
        return idToString(context.user->id);
    case RouteLimit::Key::BodyField: {
        auto value = context.body.if_contains(limit.field);
        if (!value || !value->is_string()) return std::nullopt;
        return asciiLower(trim(value->get_string()));
    }
    }
    return std::nullopt;
}

HttpResponse tooManyRequests(int seconds) {
    HttpResponse response =
        errorResponse(429, "Too many requests. Try again in " + std::to_string(seconds) +
                               (seconds == 1 ? " second." : " seconds."));
    response.headers.emplace_back("Retry-After", std::to_string(seconds));
    return response;
}

} // namespace

std::optional<HttpResponse> Router::overLimit(const Route& route,
                                              const RequestContext& context) const {
    auto it = limits_.find({route.method, route.pattern});
    if (it == limits_.end()) return std::nullopt;
    // Keys are collected first and recorded only once every limit allows the request, so a refused
    // request uses up no allowance from any of them.
    std::vector<std::pair<RateLimiter*, std::string>> counted;
    int wait = 0;
    for (const auto& l : it->second) {
        auto key = limitKey(l, context);
        if (!key) continue;
        // The longest wait among the limits is reported; with waits of 3 and 12, the answer is a
        // 429 with Retry-After 12.
        wait = std::max(wait, l.limiter->secondsUntilAllowed(*key));
        counted.emplace_back(l.limiter.get(), std::move(*key));
    }
    if (wait > 0) return tooManyRequests(wait);
    for (const auto& [limiter, key] : counted)
        limiter->record(key);
    return std::nullopt;
}

namespace {

HttpResponse failureResponse(const HttpRequest& request, std::exception_ptr failure) {
    // Rethrowing lets the catch clauses sort the exception by type: an ApiError keeps its status
    // and text, and anything else is logged and hidden behind a 500.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return errorResponse(e.status, e.what());
    } catch (const std::exception& e) {
        log::error("request failed",
                   {{"method", request.method}, {"path", request.path}, {"reason", e.what()}});
    } catch (...) {
        log::error("request failed", {{"method", request.method}, {"path", request.path}});
    }
    return errorResponse(500, "Internal server error");
}

// The same refusal and failure handling for the two steps of deferred work.
Deferred guardDeferred(const HttpRequest& request, Deferred deferred) {
    // The shared slot carries an exception from work on the worker thread to finish, which runs
    // later on the event loop; when work has failed, finish is skipped.
    auto failure = std::make_shared<std::exception_ptr>();
    return Deferred{[work = std::move(deferred.work), failure] {
                        try {
                            work();
                        } catch (...) {
                            *failure = std::current_exception();
                        }
                    },
                    [finish = std::move(deferred.finish), failure, &request] {
                        try {
                            if (*failure) std::rethrow_exception(*failure);
                            return finish();
                        } catch (...) {
                            return failureResponse(request, std::current_exception());
                        }
                    }};
}

} // namespace

Outcome Router::handle(const HttpRequest& request) const {
    // splitPath assumes a leading "/", so any other path answers 404 before matching.
    if (request.path.empty() || request.path[0] != '/') return errorResponse(404, "Not found");
    std::vector<std::string> segments = splitPath(request.path);
    // Records that some route matched the path under another method, so the end answers 405
    // instead of 404.
    bool pathMatched = false;
    for (const auto& route : routes_) {
        if (route.segments.size() != segments.size()) continue;
        std::map<std::string, std::string> params;
        bool match = true;
        for (std::size_t i = 0; i < segments.size() && match; ++i) {
            if (isParam(route.segments[i])) {
                auto decoded = percentDecode(segments[i]);
                // A parameter segment that fails to decode, or decodes to empty, makes this route
                // not match instead of producing a 400.
                if (!decoded || decoded->empty())
                    match = false;
                else
                    params[route.segments[i].substr(1, route.segments[i].size() - 2)] = *decoded;
            } else {
                match = route.segments[i] == segments[i];
            }
        }
        if (!match) continue;
        pathMatched = true;
        if (route.method != request.method) continue;

        RequestContext context{request, std::move(params), {}, std::nullopt};
        try {
            if (route.access == Access::Authenticated) {
                context.user = bearerUser(store_, request.authorization);
                // Only Authenticated routes read the header; an anonymous route never sets user,
                // even when a token is sent.
                if (!context.user) return errorResponse(401, "Unauthorized: sign in again");
            }
            // The body is parsed before the limits run because BodyField limits key on it, so a
            // malformed body answers 400 without counting against any limit.
            context.body = parseBodyObject(request.body);
            if (auto refusal = overLimit(route, context)) return *refusal;
            Outcome outcome = route.handler(context);
            if (auto* deferred = std::get_if<Deferred>(&outcome))
                return guardDeferred(request, std::move(*deferred));
            return outcome;
        } catch (...) {
            return failureResponse(request, std::current_exception());
        }
    }
    return pathMatched ? errorResponse(405, "Method not allowed") : errorResponse(404, "Not found");
}

} // namespace tavro::server
