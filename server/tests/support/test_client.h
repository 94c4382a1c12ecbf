#pragma once
// A small HTTP and WebSocket client for contract tests.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavro::server::testing {

struct Reply {
    int status = 0;
    std::string body;
    boost::json::value json; // null when the body is not JSON
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error() const; // the "error" field, or ""
    std::string header(const std::string& name) const; // case-insensitive; "" when absent
};

class HttpClient {
public:
    HttpClient(std::string host, unsigned short port)
        : host_(std::move(host))
        , port_(port) {}
    // `body` is sent as it stands (with Content-Type application/json).
    Reply raw(const std::string& method, const std::string& target,
              const std::optional<std::string>& body, const std::string& token = "") const;
    Reply send(const std::string& method, const std::string& target, const boost::json::value& body,
               const std::string& token = "") const;
    Reply get(const std::string& target, const std::string& token = "") const {
        return raw("GET", target, std::nullopt, token);
    }
    Reply del(const std::string& target, const std::string& token = "") const {
        return raw("DELETE", target, std::nullopt, token);
    }

private:
    std::string host_;
    unsigned short port_;
};

// One gateway socket; frames are collected on a background thread.
class GatewaySocket {
public:
    GatewaySocket(const std::string& host, unsigned short port);
    ~GatewaySocket();
    void send(const std::string& op, const boost::json::object& d);
    void sendText(const std::string& text);
    // The next frame whose op matches, dropping others before it; nothing when
    // none arrives in time.
    std::optional<boost::json::object>
    waitFor(const std::string& op, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Answers true when no frame with that op arrives within `window`.
    bool staysQuiet(const std::string& op,
                    std::chrono::milliseconds window = std::chrono::milliseconds(400));
    // Waits for the server to close the socket; answers the close reason, or
    // nothing when it stays open.
    std::optional<std::string>
    waitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::optional<int> closeCode() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace tavro::server::testing
