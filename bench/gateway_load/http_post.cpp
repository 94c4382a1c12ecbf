/*
 * Sends JSON POSTs over one cached TCP stream. The stream is opened on first use and dropped when
 * a write or read fails, or when the response does not keep the connection alive.
 */
#include "http_post.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace tavro::bench {
namespace http = beast::http;

HttpPoster::HttpPoster(net::any_io_executor executor, tcp::endpoint server)
    : executor_(std::move(executor))
    , server_(server) {}

net::awaitable<int> HttpPoster::post(std::string target, std::string body, std::string bearer) {
    boost::system::error_code ec;
    auto token = net::redirect_error(net::use_awaitable, ec);
    // Makes at most two attempts: a failed write or read retries once on a fresh connection, while
    // a failed connect answers 0 at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!stream_) {
            stream_.emplace(executor_);
            stream_->expires_after(std::chrono::seconds(30));
            co_await stream_->async_connect(server_, token);
            if (ec) {
                stream_.reset();
                co_return 0;
            }
        }
        http::request<http::string_body> request{http::verb::post, target, 11};
        request.set(http::field::host, server_.address().to_string());
        request.set(http::field::content_type, "application/json");
        if (!bearer.empty()) request.set(http::field::authorization, "Bearer " + bearer);
        request.body() = body;
        request.prepare_payload();
        stream_->expires_after(std::chrono::seconds(30));
        co_await http::async_write(*stream_, request, token);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        // Reads only after a successful write, so a failure of either lands in the branch below.
        if (!ec) co_await http::async_read(*stream_, buffer, response, token);
        if (ec) {
            // A kept-alive connection the server had closed: once more on a new one.
            stream_.reset();
            continue;
        }
        // Dropping a stream the server will not keep alive makes the next post reconnect.
        if (!response.keep_alive()) stream_.reset();
        co_return response.result_int();
    }
    // Reached only when both attempts failed on the write or the read.
    co_return 0;
}

} // namespace tavro::bench
