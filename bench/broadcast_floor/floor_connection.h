#pragma once
// One connection of the broadcast floor: an HTTP request loop that either
// upgrades to a WebSocket member of a group or broadcasts a POSTed body.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tavro::bench {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

// A WebSocket with a queue of frames, written one at a time.
class FloorSocket : public std::enable_shared_from_this<FloorSocket> {
public:
    explicit FloorSocket(beast::websocket::stream<beast::tcp_stream> socket);
    beast::websocket::stream<beast::tcp_stream>& socket() { return socket_; }
    void send(std::shared_ptr<const std::string> frame);

private:
    net::awaitable<void> drain();

    beast::websocket::stream<beast::tcp_stream> socket_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    bool writing_ = false;
};

// Members of each group.
using Groups = std::map<long, std::set<std::shared_ptr<FloorSocket>>>;

void broadcast(Groups& groups, long group, std::shared_ptr<const std::string> frame);

net::awaitable<void> serveConnection(tcp::socket socket, Groups& groups);

} // namespace tavro::bench
