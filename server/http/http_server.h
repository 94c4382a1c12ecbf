#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace tavro::server {

class Api;
class Hub;

struct HttpServerOptions {
    std::size_t bodyLimit = 1024 * 1024; // request bodies
    // Paths that take larger bodies: an upload of 2 MiB travels as about
    // 2.8 MB of Base64 inside its JSON.
    std::map<std::string, std::size_t> pathBodyLimits = {{"/api/files/upload", 3 * 1024 * 1024}};
    std::size_t frameLimit = 64 * 1024; // gateway messages from clients
};

// Accepts HTTP/1.1 connections on one address: every request goes to the
// Api, an upgrade on /ws becomes a gateway connection of the Hub. Runs on
// the io_context's thread.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, Api& api, Hub& hub, HttpServerOptions options = {});
    ~HttpServer();
    // Binds and starts accepting; answers the bound "HOST:PORT" (port 0 picks
    // a free port). Throws std::runtime_error when the address is unusable.
    std::string listen(const std::string& host, unsigned short port);
    // Stops accepting, closes gateway connections and lets requests in flight
    // finish without keep-alive.
    void stop();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace tavro::server
