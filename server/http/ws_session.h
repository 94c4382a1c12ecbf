#pragma once
// Beast types: include only from the http/ sources.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>

namespace tavro::server {

class Hub;

// Takes over an upgraded socket, completes the WebSocket handshake and
// serves one gateway connection until it closes.
void startGatewaySession(boost::asio::ip::tcp::socket socket,
                         boost::beast::http::request<boost::beast::http::string_body> request,
                         Hub& hub, std::size_t frameLimit);

} // namespace tavro::server
