#pragma once
// JSON POSTs over one kept-alive HTTP/1.1 connection, reconnecting when the
// server closes it.
#include "asio_types.h"

#include <optional>
#include <string>

namespace tavro::bench {

class HttpPoster {
public:
    HttpPoster(net::any_io_executor executor, tcp::endpoint server);
    // Answers the status code (0 when the connection failed).
    net::awaitable<int> post(std::string target, std::string body, std::string bearer = {});

private:
    net::any_io_executor executor_;
    tcp::endpoint server_;
    std::optional<beast::tcp_stream> stream_;
};

} // namespace tavro::bench
