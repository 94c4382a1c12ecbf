#pragma once
// Requests and answers as the API sees them, free of any transport type.
#include <string>
#include <utility>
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

} // namespace tavro::server
