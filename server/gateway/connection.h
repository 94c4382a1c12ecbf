#pragma once
#include <cstdint>
#include <string>

namespace tavro::server {

// One gateway socket as the hub sees it. The transport keeps frames in
// order and calls Hub::onClose once when the socket is gone.
class GatewayConnection {
public:
    virtual ~GatewayConnection() = default;
    virtual void sendText(std::string frame) = 0;
    virtual void close(std::uint16_t code, std::string reason) = 0;
};

// Close codes the gateway uses.
inline constexpr std::uint16_t kCloseNotIdentified = 4003;
inline constexpr std::uint16_t kCloseAuthFailed = 4004;
inline constexpr std::uint16_t kCloseRateLimited = 4008;
inline constexpr std::uint16_t kCloseGoingAway = 1001;
inline constexpr std::uint16_t kClosePolicy = 1008;

} // namespace tavro::server
