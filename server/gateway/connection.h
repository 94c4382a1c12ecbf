#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tavro::server {

// One gateway socket as the hub sees it. The transport keeps frames in
// order and calls Hub::onClose once when the socket is gone.
class GatewayConnection {
public:
    virtual ~GatewayConnection() = default;
    // Queues a frame. `written`, when given, runs once the frame is out on
    // the socket; it never runs for a frame the socket drops.
    virtual void sendText(std::string frame, std::function<void()> written = {}) = 0;
    virtual void close(std::uint16_t code, std::string reason) = 0;
};

// Close codes the gateway uses.
inline constexpr std::uint16_t kCloseNotIdentified = 4003;
inline constexpr std::uint16_t kCloseAuthFailed = 4004;
inline constexpr std::uint16_t kCloseRateLimited = 4008;
inline constexpr std::uint16_t kCloseGoingAway = 1001;
inline constexpr std::uint16_t kClosePolicy = 1008;
inline constexpr std::uint16_t kCloseInternalError = 1011;
// The server is busy identifying others; the reason says when to come back:
// "Try again in N seconds". An application code like the others: WebSocket
// clients may refuse the standard 1013 as an invalid close code (Qt 6.4
// does), and the reason is lost with it.
inline constexpr std::uint16_t kCloseTryAgainLater = 4013;

} // namespace tavro::server
