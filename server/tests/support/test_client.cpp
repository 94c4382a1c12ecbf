/*
 * Provides blocking HTTP calls and a WebSocket gateway client for tests. HttpClient::raw opens a
 * new connection for each request, writes the request, reads the whole response and fills a Reply,
 * parsing the body as JSON when it can. GatewaySocket connects and handshakes on the calling
 * thread, then runs its io_context on a background thread. That thread keeps one read pending and
 * sends queued text frames one at a time. Received JSON objects go into a queue guarded by a mutex
 * and signalled through a condition variable, and waitFor, waitClosed and closeCode read it from
 * the test thread. Handlers share ownership of Impl, so it outlives any pending operation.
 */
#include "support/test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tavro::server::testing {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using asio::ip::tcp;

std::string Reply::error() const {
    // A non-object body, including the null left for non-JSON, and a missing or non-string error
    // field all give "".
    if (!json.is_object()) return "";
    const auto* e = json.as_object().if_contains("error");
    return e && e->is_string() ? std::string(e->as_string()) : "";
}

std::string Reply::header(const std::string& name) const {
    // When a header name repeats, the first match wins.
    for (const auto& [key, value] : headers)
        if (beast::iequals(key, name)) return value;
    return "";
}

Reply HttpClient::raw(const std::string& method, const std::string& target,
                      const std::optional<std::string>& body, const std::string& token) const {
    asio::io_context io;
    beast::tcp_stream stream(io);
    // A failed connect throws here. Failures after connecting return an empty Reply with status 0.
    stream.connect(tcp::endpoint(asio::ip::make_address(host_), port_));
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, host_);
    req.set(http::field::content_type, "application/json");
    if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
    if (body) req.body() = *body;
    req.prepare_payload();
    beast::error_code ec;
    // The server may answer (and stop reading) before the whole body is sent.
    http::write(stream, req, ec);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // The limit is raised to 64 MiB, so large bodies are read whole instead of failing at the
    // parser's default limit.
    parser.body_limit(64 * 1024 * 1024);
    http::read(stream, buffer, parser, ec);
    Reply reply;
    // Any read error gives status 0 and an empty body.
    if (ec) return reply;
    auto& res = parser.get();
    reply.status = res.result_int();
    reply.body = res.body();
    reply.contentType = std::string(res[http::field::content_type]);
    for (const auto& field : res)
        reply.headers.emplace_back(field.name_string(), field.value());
    boost::system::error_code parseError;
    reply.json = json::parse(reply.body, parseError);
    if (parseError) reply.json = nullptr;
    // Shutdown errors are ignored, because the reply is already complete.
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    return reply;
}

Reply HttpClient::send(const std::string& method, const std::string& target,
                       const json::value& body, const std::string& token) const {
    return raw(method, target, json::serialize(body), token);
}

// frames, closed, reason and code are changed only under mutex. ws, buffer, outbox and writing are
// used on the io thread once it runs.
struct GatewaySocket::Impl : std::enable_shared_from_this<GatewaySocket::Impl> {
    asio::io_context io;
    websocket::stream<tcp::socket> ws{io};
    beast::flat_buffer buffer;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<json::object> frames;
    bool closed = false;
    std::optional<std::string> reason;
    std::optional<int> code;
    std::deque<std::string> outbox;
    bool writing = false;

    void readLoop() {
        // Each handler holds a shared_ptr to Impl, so Impl lives until the last pending operation
        // completes.
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            {
                std::lock_guard lock(self->mutex);
                if (ec) {
                    self->closed = true;
                    // A clean close by the server records its reason text and code. Any other
                    // error records only the error message and leaves code empty.
                    if (ec == websocket::error::closed) {
                        self->reason = std::string(self->ws.reason().reason.data(),
                                                   self->ws.reason().reason.size());
                        self->code = static_cast<int>(self->ws.reason().code);
                    } else {
                        self->reason = ec.message();
                    }
                } else {
                    boost::system::error_code parseError;
                    auto value =
                        json::parse(beast::buffers_to_string(self->buffer.data()), parseError);
                    // The buffer is emptied after each message, so the next read starts clean.
                    self->buffer.consume(self->buffer.size());
                    // Frames that are not JSON objects are dropped without notice.
                    if (!parseError && value.is_object()) self->frames.push_back(value.as_object());
                }
                self->changed.notify_all();
            }
            // The read is re-armed only on success, so after an error no further read is pending.
            if (!ec) self->readLoop();
        });
    }

    void writeNext() {
        // A websocket stream allows only one outstanding async_write, so messages wait in outbox
        // and go out one at a time.
        if (writing || outbox.empty() || closed) return;
        writing = true;
        ws.async_write(asio::buffer(outbox.front()),
                       [self = shared_from_this()](beast::error_code, std::size_t) {
                           self->outbox.pop_front();
                           self->writing = false;
                           self->writeNext();
                       });
    }
};

GatewaySocket::GatewaySocket(const std::string& host, unsigned short port)
    : impl_(std::make_shared<Impl>()) {
    // Connect and handshake run synchronously before the io thread exists, so their failures throw
    // from the constructor.
    impl_->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address(host), port));
    impl_->ws.handshake(host + ":" + std::to_string(port), "/ws");
    impl_->ws.text(true);
    impl_->readLoop();
    // The thread holds its own copy of impl_, which keeps Impl alive while io.run() executes.
    impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
}

GatewaySocket::~GatewaySocket() {
    // Closing the TCP socket on the io thread makes pending operations fail. The read loop then
    // stops re-arming, run() returns, and join() can finish.
    asio::post(impl_->io, [impl = impl_] {
        beast::error_code ec;
        impl->ws.next_layer().close(ec);
    });
    impl_->thread.join();
}

void GatewaySocket::sendText(const std::string& text) {
    // The lambda is posted so that outbox and writeNext are used only on the io thread. text is
    // captured by copy.
    asio::post(impl_->io, [impl = impl_, text] {
        impl->outbox.push_back(text);
        impl->writeNext();
    });
}

void GatewaySocket::send(const std::string& op, const json::object& d) {
    sendText(json::serialize(json::object{{"op", op}, {"d", d}}));
}

std::optional<json::object> GatewaySocket::waitFor(const std::string& op,
                                                   std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Frames with other ops are discarded during the search, so a later waitFor cannot see them.
    for (;;) {
        while (!impl_->frames.empty()) {
            json::object frame = std::move(impl_->frames.front());
            impl_->frames.pop_front();
            // frame["op"] inserts a null op when the key is absent, and null never equals a
            // string.
            if (frame["op"] == json::value(op)) {
                auto* d = frame.if_contains("d");
                // A matching frame whose d is missing or not an object gives an empty object.
                return d && d->is_object() ? d->as_object() : json::object{};
            }
        }
        // The close check comes after the queue is drained, so frames that arrived before the
        // close are still returned.
        if (impl_->closed) return std::nullopt;
        // A timeout with an empty queue ends the wait. Any other wakeup loops back to scan the
        // queue, and spurious wakeups do too.
        if (impl_->changed.wait_until(lock, deadline) == std::cv_status::timeout &&
            impl_->frames.empty())
            return std::nullopt;
    }
}

bool GatewaySocket::staysQuiet(const std::string& op, std::chrono::milliseconds window) {
    // Like waitFor, this consumes the frames seen in the window, a matching one included.
    return !waitFor(op, window).has_value();
}

std::optional<std::string> GatewaySocket::waitClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    // The predicate makes spurious wakeups wait again, and it returns at once if the socket is
    // already closed.
    impl_->changed.wait_for(lock, timeout, [&] { return impl_->closed; });
    if (!impl_->closed) return std::nullopt;
    return impl_->reason.value_or("");
}

std::optional<int> GatewaySocket::closeCode() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->code;
}

} // namespace tavro::server::testing
