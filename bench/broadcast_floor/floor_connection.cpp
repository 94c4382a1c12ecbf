/*
 * Serves one TCP connection of the broadcast floor as coroutines on the connection's executor.
 * serveConnection reads HTTP requests in a keep-alive loop. It answers POST /broadcast/G by
 * handing a MESSAGE_CREATE frame to broadcast, and any other plain request with 404. A WebSocket
 * upgrade at /ws passes the stream to serveWebSocket, which adds the member to the group named in
 * its first frame and rebroadcasts each later frame. The shared Groups map links the connections,
 * and each FloorSocket's queue lets its socket carry one write at a time.
 */
#include "floor_connection.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdlib>

namespace tavro::bench {
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// The "group" number of a token frame; 0 when it has none.
long groupOf(const std::string& frame) {
    auto pos = frame.find("\"group\":");
    // The pattern is 8 characters long, so strtol starts right after the colon and skips any
    // spaces. {"token":"t","group":42} gives 42, and a frame with no group, or no digits after it,
    // puts the connection in group 0.
    return pos == std::string::npos ? 0 : std::strtol(frame.c_str() + pos + 8, nullptr, 10);
}

net::awaitable<void> serveWebSocket(beast::tcp_stream stream,
                                    http::request<http::string_body> request, Groups& groups) {
    boost::system::error_code ec;
    auto token = net::redirect_error(net::use_awaitable, ec);
    // Held by shared_ptr because the group set and any drain coroutine in flight both keep the
    // member alive.
    auto member = std::make_shared<FloorSocket>(websocket::stream<beast::tcp_stream>(std::move(stream)));
    auto& socket = member->socket();
    socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    co_await socket.async_accept(request, token);
    if (ec) co_return;
    beast::flat_buffer buffer;
    // The first frame is the token frame; only its group number is used.
    co_await socket.async_read(buffer, token);
    if (ec) co_return;
    long group = groupOf(beast::buffers_to_string(buffer.data()));
    // Beast's read appends to the dynamic buffer, so it is emptied after each frame; otherwise the
    // next frame would be read in behind this one's bytes.
    buffer.consume(buffer.size());
    // The sender joins its own group, so the frames it sends come back to it as well.
    groups[group].insert(member);
    member->send(std::make_shared<const std::string>(R"({"op":"READY","d":{}})"));
    for (;;) {
        co_await socket.async_read(buffer, token);
        if (ec) break;
        // Every member of the group, the sender included, gets the same shared string; no copy is
        // made per member.
        broadcast(groups, group, std::make_shared<const std::string>(beast::buffers_to_string(buffer.data())));
        buffer.consume(buffer.size());
    }
    // Reached when a read fails, for example when the peer closes or the suggested timeout fires;
    // removing the member stops later broadcasts from queuing frames for it.
    groups[group].erase(member);
}

} // namespace

FloorSocket::FloorSocket(websocket::stream<beast::tcp_stream> socket)
    : socket_(std::move(socket)) {
    // Every frame this socket writes goes out as a text frame.
    socket_.text(true);
}

void FloorSocket::send(std::shared_ptr<const std::string> frame) {
    queue_.push_back(std::move(frame));
    // A drain is already running and will pick up this frame; starting a second one would put two
    // writes on the stream at once, which a Beast stream does not allow.
    if (writing_) return;
    writing_ = true;
    // shared_from_this requires the object to be owned by a shared_ptr, and it keeps the socket
    // alive until the drain ends, even after its group has dropped it.
    net::co_spawn(socket_.get_executor(), [self = shared_from_this()] { return self->drain(); },
                  net::detached);
}

net::awaitable<void> FloorSocket::drain() {
    boost::system::error_code ec;
    while (!queue_.empty()) {
        // The frame stays queued and owned while the write reads from its bytes, and it is popped
        // only after the write completes.
        auto frame = queue_.front();
        co_await socket_.async_write(net::buffer(*frame), net::redirect_error(net::use_awaitable, ec));
        if (ec) {
            // After a failed write the rest of the queue is dropped; a later send starts a new
            // drain.
            queue_.clear();
            break;
        }
        queue_.pop_front();
    }
    writing_ = false;
}

void broadcast(Groups& groups, long group, std::shared_ptr<const std::string> frame) {
    auto it = groups.find(group);
    // A group nobody has joined yet receives nothing.
    if (it == groups.end()) return;
    for (const auto& member : it->second)
        member->send(frame);
}

net::awaitable<void> serveConnection(tcp::socket socket, Groups& groups) {
    boost::system::error_code ec;
    auto token = net::redirect_error(net::use_awaitable, ec);
    beast::tcp_stream stream(std::move(socket));
    // Kept across requests because a read may already hold bytes of the next pipelined request.
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        co_await http::async_read(stream, buffer, request, token);
        if (ec) co_return;
        if (websocket::is_upgrade(request) && request.target() == "/ws") {
            // The stream is moved into the WebSocket, so the connection ends when the WebSocket
            // does.
            co_await serveWebSocket(std::move(stream), std::move(request), groups);
            co_return;
        }
        // Starts as 404, and only a broadcast turns it into 200; every answer carries the body
        // "{}".
        http::response<http::string_body> response{http::status::not_found, request.version()};
        std::string_view target = request.target();
        if (request.method() == http::verb::post && target.rfind("/broadcast/", 0) == 0) {
            // "/broadcast/" is 11 characters, so target "/broadcast/7" gives group 7, and a tail
            // that is not a number gives group 0.
            long group = std::strtol(std::string(target.substr(11)).c_str(), nullptr, 10);
            // The request body is placed unchanged as the value of "d".
            broadcast(groups, group,
                      std::make_shared<const std::string>(R"({"op":"MESSAGE_CREATE","d":)" +
                                                          request.body() + "}"));
            response.result(http::status::ok);
        }
        response.set(http::field::content_type, "application/json");
        response.body() = "{}";
        // The connection is kept alive only when the request asked for it.
        response.keep_alive(request.keep_alive());
        // Sets Content-Length from the body.
        response.prepare_payload();
        co_await http::async_write(stream, response, token);
        // Otherwise the loop reads the next request on the same stream.
        if (ec || !response.keep_alive()) co_return;
    }
}

} // namespace tavro::bench
