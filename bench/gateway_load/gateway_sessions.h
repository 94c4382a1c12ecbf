#pragma once
// Gateway sessions of the load generator: connect, WebSocket handshake,
// IDENTIFY, wait for READY; afterwards each session keeps reading and notes
// when a bench message reaches it.
#include "asio_types.h"

#include <string>
#include <vector>

namespace tavro::bench {

// Deliveries of the bench messages: message k carries the text
// "bench-load-K-" and counts as delivered to a session when a MESSAGE_CREATE
// frame holding it arrives there.
struct Deliveries {
    std::vector<Clock::time_point> sentAt; // per message, set just before sending
    std::vector<int> received;             // per message
    std::vector<double> latencyMs;         // every receipt of every message
    int unexpected = 0;                    // frames naming no message sent yet

    void addMessage() {
        sentAt.emplace_back();
        received.push_back(0);
    }
    static std::string marker(std::size_t k) { return "bench-load-" + std::to_string(k) + "-"; }
};

struct SessionCounts {
    int identified = 0;
    int failed = 0;  // connect, handshake, refused IDENTIFY or no READY
    int dropped = 0; // closed by the server after READY
    std::string firstFailure;
};

// Opens one session and, once READY arrived, leaves a reader running on the
// executor for as long as the socket stays open. Answers whether READY came.
net::awaitable<bool> openGatewaySession(tcp::endpoint server, std::string identifyFrame,
                                        Deliveries& deliveries, SessionCounts& counts);

} // namespace tavro::bench
