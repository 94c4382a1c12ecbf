#pragma once
// Requests and answers as the API sees them, free of any transport type.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tavro::server {

struct HttpRequest {
    std::string method; // "GET", "POST", ...
    std::string path;   // without the query, still percent-encoded
    std::string query;  // after "?", still encoded
    std::string authorization;
    std::string body;
    std::string remoteAddress;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Slow, self-contained work (password hashing) that must not hold up the
// event loop: `work` runs on a worker thread and may touch only what it
// captured; `finish` then runs back on the event loop and answers.
struct Deferred {
    std::function<void()> work;
    std::function<HttpResponse()> finish;
};

// What a handler answers: a response now, or deferred work.
using Outcome = std::variant<HttpResponse, Deferred>;

} // namespace tavro::server
