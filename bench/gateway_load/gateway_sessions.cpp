/*
 * Opens WebSocket gateway sessions for the load generator and records when bench messages reach
 * them. openGatewaySession connects, does the handshake, sends IDENTIFY and waits for READY. It
 * then hands the socket to a detached readUntilClosed coroutine, which owns it from then on. That
 * reader passes each frame to noteDelivery, which matches the MESSAGE_CREATE prefix and the
 * numbered marker against Deliveries. Deliveries and SessionCounts are shared by reference across
 * all sessions, so they must outlive every reader.
 */
#include "gateway_sessions.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <charconv>
#include <memory>
#include <string_view>

namespace tavro::bench {
namespace websocket = beast::websocket;

namespace {

constexpr std::string_view kReadyPrefix = R"({"op":"READY")";
constexpr std::string_view kMessagePrefix = R"({"op":"MESSAGE_CREATE")";
constexpr std::string_view kMarker = "bench-load-";

// Views the whole received frame; the view is valid only until the buffer is consumed or read into
// again.
std::string_view text(const beast::flat_buffer& buffer) {
    return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

void noteDelivery(std::string_view frame, Deliveries& deliveries, Clock::time_point at) {
    // A frame counts only if its text starts with exactly this prefix; any other frame is ignored
    // without touching a counter.
    if (frame.substr(0, kMessagePrefix.size()) != kMessagePrefix) return;
    auto pos = frame.find(kMarker);
    if (pos == std::string_view::npos) return;
    const char* first = frame.data() + pos + kMarker.size();
    std::size_t k = 0;
    auto [end, ec] = std::from_chars(first, frame.data() + frame.size(), k);
    // For "bench-load-3-…", from_chars reads 3 and stops at the dash. A missing dash, a number
    // past the registered messages, or a message whose sentAt is still the default counts as
    // unexpected.
    if (ec != std::errc() || end == frame.data() + frame.size() || *end != '-' ||
        k >= deliveries.sentAt.size() || deliveries.sentAt[k] == Clock::time_point{}) {
        ++deliveries.unexpected;
        return;
    }
    ++deliveries.received[k];
    // Each receipt adds one latency sample, so one message seen by N sessions yields N samples.
    deliveries.latencyMs.push_back(
        std::chrono::duration<double, std::milli>(at - deliveries.sentAt[k]).count());
}

net::awaitable<void> readUntilClosed(std::unique_ptr<WebSocket> socket, Deliveries& deliveries,
                                     SessionCounts& counts) {
    boost::system::error_code ec;
    beast::flat_buffer buffer;
    for (;;) {
        co_await socket->async_read(buffer, net::redirect_error(net::use_awaitable, ec));
        if (ec) break;
        noteDelivery(text(buffer), deliveries, Clock::now());
        // Emptying the buffer makes the next read hold only the next frame.
        buffer.consume(buffer.size());
    }
    // Only operation_aborted is not counted as a drop; every other error, including a close by the
    // server, is counted.
    if (ec != net::error::operation_aborted) ++counts.dropped;
}

} // namespace

net::awaitable<bool> openGatewaySession(tcp::endpoint server, std::string identifyFrame,
                                        Deliveries& deliveries, SessionCounts& counts) {
    auto executor = co_await net::this_coro::executor;
    auto socket = std::make_unique<WebSocket>(executor);
    boost::system::error_code ec;
    auto token = net::redirect_error(net::use_awaitable, ec);
    // Counts every failure but keeps only the first one, as the step name, a colon and ec's
    // message.
    auto fail = [&](const char* step) {
        ++counts.failed;
        if (counts.firstFailure.empty()) counts.firstFailure = std::string(step) + ": " + ec.message();
        return false;
    };

    // The 30-second expiry bounds only the TCP connect; clearing it afterwards leaves the timing
    // to the WebSocket's suggested client timeouts.
    beast::get_lowest_layer(*socket).expires_after(std::chrono::seconds(30));
    co_await beast::get_lowest_layer(*socket).async_connect(server, token);
    if (ec) co_return fail("connect");
    beast::get_lowest_layer(*socket).expires_never();
    socket->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // Accepts incoming messages of up to 256 << 20 bytes, which is 256 MiB.
    socket->read_message_max(std::size_t(256) << 20);
    socket->text(true);
    co_await socket->async_handshake(server.address().to_string(), "/ws", token);
    if (ec) co_return fail("handshake");
    co_await socket->async_write(net::buffer(identifyFrame), token);
    if (ec) co_return fail("identify");

    // Frames before READY (none are expected) are skipped; a close is a refusal.
    beast::flat_buffer buffer;
    for (;;) {
        // A close or error before READY arrives ends as a "ready" failure.
        co_await socket->async_read(buffer, token);
        if (ec) co_return fail("ready");
        if (text(buffer).substr(0, kReadyPrefix.size()) == kReadyPrefix) break;
        buffer.consume(buffer.size());
    }
    ++counts.identified;
    // The socket moves to the detached reader, so the session stays open until one of that
    // reader's reads fails.
    net::co_spawn(executor, readUntilClosed(std::move(socket), deliveries, counts), net::detached);
    co_return true;
}

} // namespace tavro::bench
