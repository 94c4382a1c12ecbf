#include "http/ws_session.h"

#include "gateway/hub.h"
#include "http/log_failure.h"
#include "util/log.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

namespace tavro::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::use_awaitable;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMaxQueuedFrames = 4096;
constexpr auto kIdentifyTimeout = 30s;

class GatewaySession final : public GatewayConnection,
                             public std::enable_shared_from_this<GatewaySession> {
public:
    GatewaySession(asio::ip::tcp::socket socket, Hub& hub, std::size_t frameLimit)
        : remoteAddress_(peerAddress(socket))
        , ws_(std::move(socket))
        , hub_(hub)
        , identifyTimer_(ws_.get_executor()) {
        ws_.read_message_max(frameLimit);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = 10s;
        timeout.idle_timeout = 40s; // a ping goes out after 20 s of silence
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(beast::http::field::server, "tavro-server");
        }));
    }

    asio::awaitable<void> run(beast::http::request<beast::http::string_body> request) {
        auto self = shared_from_this();
        auto [acceptError] = co_await ws_.async_accept(request, asio::as_tuple(use_awaitable));
        if (acceptError) co_return;
        ws_.text(true);
        hub_.onOpen(this, remoteAddress_);
        identifyTimer_.expires_after(kIdentifyTimeout);
        identifyTimer_.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
            auto session = weak.lock();
            if (!ec && session && !session->closed_ && !session->hub_.isIdentified(session.get()))
                session->close(kCloseNotIdentified, "Identify timeout");
        });
        beast::flat_buffer buffer;
        for (;;) {
            auto [ec, n] = co_await ws_.async_read(buffer, asio::as_tuple(use_awaitable));
            if (ec) break;
            if (ws_.got_text()) {
                std::string text = beast::buffers_to_string(buffer.data());
                guarded("gateway message failed", [&] { hub_.onText(this, text); });
            }
            buffer.consume(buffer.size());
        }
        closed_ = true;
        identifyTimer_.cancel();
        guarded("gateway close failed", [&] { hub_.onClose(this); });
    }

    void sendText(std::string frame) override {
        if (closing_ || closed_) return;
        if (outbox_.size() >= kMaxQueuedFrames) {
            // A client this far behind is not reading; let it reconnect.
            close(kClosePolicy, "Too many unsent messages");
            return;
        }
        outbox_.push_back(std::move(frame));
        pump();
    }

    void close(std::uint16_t code, std::string reason) override {
        if (closing_ || closed_) return;
        closing_ = true;
        closeReason_.code = code;
        closeReason_.reason = reason;
        pump();
    }

private:
    // A failing hub call (say, the database is unavailable) is logged; the
    // session goes on, and its end always reaches the hub.
    template <typename F> static void guarded(const char* what, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            log::error(what, {{"reason", e.what()}});
        }
    }

    void pump() {
        if (writing_) return;
        writing_ = true;
        asio::co_spawn(ws_.get_executor(), writeLoop(shared_from_this()),
                       LogFailure{"gateway write failed"});
    }

    static asio::awaitable<void> writeLoop(std::shared_ptr<GatewaySession> self) {
        while (!self->outbox_.empty() && !self->closed_) {
            auto [ec, n] = co_await self->ws_.async_write(asio::buffer(self->outbox_.front()),
                                                          asio::as_tuple(use_awaitable));
            self->outbox_.pop_front();
            if (ec) {
                self->outbox_.clear();
                break;
            }
        }
        if (self->closing_ && !self->closed_ && !self->closeSent_) {
            self->closeSent_ = true;
            co_await self->ws_.async_close(self->closeReason_, asio::as_tuple(use_awaitable));
        }
        self->writing_ = false;
    }

    static std::string peerAddress(const asio::ip::tcp::socket& socket) {
        boost::system::error_code ec;
        auto remote = socket.remote_endpoint(ec);
        return ec ? std::string() : remote.address().to_string();
    }

    std::string remoteAddress_;
    websocket::stream<beast::tcp_stream> ws_;
    Hub& hub_;
    asio::steady_timer identifyTimer_;
    std::deque<std::string> outbox_;
    websocket::close_reason closeReason_;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool closed_ = false;
};

} // namespace

void startGatewaySession(asio::ip::tcp::socket socket,
                         beast::http::request<beast::http::string_body> request, Hub& hub,
                         std::size_t frameLimit) {
    auto executor = socket.get_executor();
    auto session = std::make_shared<GatewaySession>(std::move(socket), hub, frameLimit);
    asio::co_spawn(executor, session->run(std::move(request)),
                   LogFailure{"gateway session failed"});
}

} // namespace tavro::server
