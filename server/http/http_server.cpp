/*
 * Serves HTTP/1.1 on one listening socket, with one coroutine per connection on the io_context.
 * Each request is read with a body limit chosen by its path. A WebSocket upgrade on /ws hands the
 * socket to `startGatewaySession`; every other request goes to `Api::handle`. A `Deferred` outcome
 * runs its work on a two-thread pool and is finished back on the event loop. `stop` sets the
 * shared `stopping` flag, which refuses new upgrades and ends keep-alive. Coroutines hold
 * `shared_from_this`, so `Impl` lives as long as any of them is suspended.
 */
#include "http/http_server.h"

#include "api/api.h"
#include "gateway/hub.h"
#include "http/log_failure.h"
#include "http/ws_session.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>

namespace tavro::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::use_awaitable;
using asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Runs `work` on the pool, then resumes the caller on its own executor.
template <typename Token>
auto runOnPool(asio::thread_pool& pool, std::function<void()> work, Token&& token) {
    // The initiation posts `work` to the pool and later posts the completion handler back to the
    // executor it came from.
    return asio::async_initiate<Token, void()>(
        [&pool](auto handler, std::function<void()> work) {
            auto home = asio::get_associated_executor(handler);
            // The guard keeps the caller's io_context from running out of work, and returning from
            // run(), while only the pool holds the operation.
            auto guard = asio::make_work_guard(home);
            asio::post(pool, [work = std::move(work), handler = std::move(handler),
                              guard = std::move(guard)]() mutable {
                work();
                auto home = guard.get_executor();
                asio::post(home, std::move(handler));
            });
        },
        token, std::move(work));
}

} // namespace

struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    Impl(asio::io_context& io, Api& api, Hub& hub, HttpServerOptions options)
        : io(io)
        , api(api)
        , hub(hub)
        , options(options)
        , acceptor(io) {}

    asio::io_context& io;
    Api& api;
    Hub& hub;
    HttpServerOptions options;
    tcp::acceptor acceptor;
    // Two threads bound the memory that concurrent Argon2id hashes take.
    asio::thread_pool workers{2};
    bool stopping = false;

    asio::awaitable<void> acceptLoop() {
        // Keeps `Impl` alive while the loop waits on accepts.
        auto self = shared_from_this();
        while (acceptor.is_open()) {
            auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(use_awaitable));
            if (ec) {
                // `stop` closes the acceptor, which aborts the pending accept; other accept errors
                // skip just that one connection.
                if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
                continue; // e.g. too many open files: keep serving the others
            }
            // Each connection runs on its own; an exception inside it is logged by `LogFailure`
            // and ends only that connection.
            asio::co_spawn(io, serve(std::move(socket)), LogFailure{"http connection failed"});
        }
    }

    static http::response<http::string_body> toBeast(const HttpResponse& answer, unsigned version,
                                                     bool keepAlive) {
        http::response<http::string_body> res{static_cast<http::status>(answer.status), version};
        res.set(http::field::server, "tavro-server");
        res.set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers)
            res.set(name, value);
        res.body() = answer.body;
        res.keep_alive(keepAlive);
        // Sets Content-Length from the body.
        res.prepare_payload();
        return res;
    }

    // Reads and drops what the client still sends (bounded in bytes and
    // time) so that closing does not reset the connection before the client
    // has read the answer.
    static asio::awaitable<void> drainAndClose(beast::tcp_stream& stream) {
        boost::system::error_code ignored;
        // Sending FIN first tells the client the answer is complete while its remaining bytes are
        // still read.
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.expires_after(5s);
        std::array<char, 16 * 1024> sink;
        std::size_t drained = 0;
        // Stops at 16 MiB drained, at the 5 s deadline, or at end of stream, whichever comes
        // first.
        while (drained < 16 * 1024 * 1024) {
            auto [ec, n] =
                co_await stream.async_read_some(asio::buffer(sink), asio::as_tuple(use_awaitable));
            if (ec) break;
            drained += n;
        }
        stream.socket().close(ignored);
    }

    std::size_t bodyLimitFor(const std::string& path) const {
        auto it = options.pathBodyLimits.find(path);
        return it == options.pathBodyLimits.end() ? options.bodyLimit : it->second;
    }

    std::size_t largestBodyLimit() const {
        // The parser needs a limit before the path is known, so the largest limit of all is used
        // and then narrowed by `readRequest`.
        std::size_t largest = options.bodyLimit;
        for (const auto& [path, limit] : options.pathBodyLimits)
            largest = std::max(largest, limit);
        return largest;
    }

    // Reads one request: the header first, then the body within the limit of
    // the request's path.
    asio::awaitable<boost::system::error_code>
    readRequest(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                http::request_parser<http::string_body>& parser) {
        parser.body_limit(largestBodyLimit());
        parser.header_limit(16 * 1024);
        auto [ec, n] =
            co_await http::async_read_header(stream, buffer, parser, asio::as_tuple(use_awaitable));
        if (ec) co_return ec;
        std::string target(parser.get().target());
        // The query is cut off before the lookup: "/api/files/upload?x=1" looks up
        // "/api/files/upload" and gets 3 MiB, while any other path gets the 1 MiB default.
        std::size_t limit = bodyLimitFor(target.substr(0, target.find('?')));
        auto length = parser.content_length();
        // A declared Content-Length over the limit is refused before any body is read; bodies
        // without a length are checked by the parser limit set next.
        if (length && *length > limit) co_return http::error::body_limit;
        parser.body_limit(limit);
        // A request with no body is complete after its header.
        if (parser.is_done()) co_return boost::system::error_code{};
        auto [bodyError, m] =
            co_await http::async_read(stream, buffer, parser, asio::as_tuple(use_awaitable));
        co_return bodyError;
    }

    asio::awaitable<void> serve(tcp::socket socket) {
        auto self = shared_from_this();
        boost::system::error_code addressError;
        auto remote = socket.remote_endpoint(addressError);
        // The address is left empty when the peer's endpoint cannot be read; it is used only for
        // the API and logs.
        std::string remoteAddress = addressError ? "" : remote.address().to_string();
        beast::tcp_stream stream(std::move(socket));
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            // Each request, header and body together, must arrive within 30 s of the deadline
            // being set, or the read fails and the connection ends.
            stream.expires_after(30s);
            auto ec = co_await readRequest(stream, buffer, parser);
            if (ec == http::error::body_limit) {
                // The answer uses HTTP/1.1 with keep-alive off, since the rest of the oversized
                // request is never parsed.
                auto res = toBeast(errorResponse(413, "Request body too large"), 11, false);
                co_await http::async_write(stream, res, asio::as_tuple(use_awaitable));
                co_await drainAndClose(stream);
                co_return;
            }
            if (ec) break;
            auto request = parser.release();
            std::string target(request.target());
            std::size_t question = target.find('?');
            std::string path = target.substr(0, question);

            if (beast::websocket::is_upgrade(request)) {
                if (path == "/ws" && !stopping) {
                    // The gateway session sets its own timeouts; once the socket is released, this
                    // coroutine no longer owns the connection.
                    stream.expires_never();
                    startGatewaySession(stream.release_socket(), std::move(request), hub,
                                        options.frameLimit);
                    co_return;
                }
                // An upgrade to any other path, or any upgrade while stopping, gets 404 and the
                // connection ends.
                auto res = toBeast(errorResponse(404, "Not found"), request.version(), false);
                co_await http::async_write(stream, res, asio::as_tuple(use_awaitable));
                break;
            }

            auto started = std::chrono::steady_clock::now();
            HttpRequest apiRequest{std::string(request.method_string()),
                                   path,
                                   question == std::string::npos ? "" : target.substr(question + 1),
                                   std::string(request[http::field::authorization]),
                                   std::move(request.body()),
                                   remoteAddress};
            // `handle` runs on the event loop thread.
            Outcome outcome = api.handle(apiRequest);
            if (auto* deferred = std::get_if<Deferred>(&outcome)) {
                // Password hashing runs on the worker pool; the answer is
                // completed back on this thread.
                co_await runOnPool(workers, deferred->work, use_awaitable);
                outcome = deferred->finish();
            }
            HttpResponse answer = std::get<HttpResponse>(std::move(outcome));
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - started);
            // The path only: queries may carry tokens.
            log::info("request", {{"method", apiRequest.method},
                                  {"path", path},
                                  {"status", std::to_string(answer.status)},
                                  {"us", std::to_string(micros.count())},
                                  {"remote", remoteAddress}});
            // While stopping, each connection ends after the answer in flight.
            bool keepAlive = request.keep_alive() && !stopping;
            auto res = toBeast(answer, request.version(), keepAlive);
            auto [writeError, written] =
                co_await http::async_write(stream, res, asio::as_tuple(use_awaitable));
            // A failed write also ends the connection.
            if (writeError || !keepAlive) break;
        }
        boost::system::error_code ignored;
        // Only the send side is shut down here; the socket itself closes when the stream is
        // destroyed at the end of the coroutine.
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
};

HttpServer::HttpServer(asio::io_context& io, Api& api, Hub& hub, HttpServerOptions options)
    : impl_(std::make_shared<Impl>(io, api, hub, options)) {}

HttpServer::~HttpServer() {
    // Hashes still running finish while the event loop is still alive to
    // take (and drop) their completions.
    impl_->workers.join();
}

std::string HttpServer::listen(const std::string& host, unsigned short port) {
    boost::system::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    // Only numeric addresses are taken, so a host name such as "localhost" throws.
    if (ec) throw std::runtime_error("not an IP address: " + host);
    tcp::endpoint endpoint(address, port);
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol());
    // Lets a restarted server bind while old connections on the port linger in TIME_WAIT.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 ec.message());
    acceptor.listen(asio::socket_base::max_listen_connections);
    // The accept loop starts only after the bind succeeded.
    asio::co_spawn(impl_->io, impl_->acceptLoop(), LogFailure{"accept loop failed"});
    auto bound = acceptor.local_endpoint();
    std::string boundHost = bound.address().to_string();
    // IPv6 addresses are bracketed so the port stays separable, as in "[::1]:8080"; with port 0
    // the real port the system chose is answered.
    if (bound.address().is_v6()) boundHost = "[" + boundHost + "]";
    return boundHost + ":" + std::to_string(bound.port());
}

void HttpServer::stop() {
    // Read by `serve` for new upgrades and keep-alive; requests already being handled still get
    // their answers.
    impl_->stopping = true;
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->hub.closeAll(kCloseGoingAway, "Server shutting down");
}

} // namespace tavro::server
