#pragma once
#include <stdexcept>
#include <string>

namespace tavro::server {

// A refusal with its status code; the router answers {"error": text}.
struct ApiError : std::runtime_error {
    ApiError(int status, const std::string& text)
        : std::runtime_error(text)
        , status(status) {}
    int status;
};

inline ApiError badRequest(const std::string& text) {
    return {400, text};
}
inline ApiError forbidden(const std::string& text) {
    return {403, text};
}
inline ApiError notFound(const std::string& text) {
    return {404, text};
}

} // namespace tavro::server
